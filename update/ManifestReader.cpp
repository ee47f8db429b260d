/*
 * Turns a fetched update-list text into an Opened result. openManifest checks the JSON envelope,
 * decodes the base64 payload and signature, and verifies the Ed25519 signature over the format
 * tag, a line feed and the payload; only then does readPayload read the content. readPayload,
 * readRelease and readInstaller walk products and then platforms, each returning at its first
 * fault, so a refusal carries one message and the partly built manifest is dropped. Every refusal
 * is built by core_detail::refuse, which leaves the manifest empty.
 */
#include "update/ManifestReader.h"

#include "update/AddressRules.h"
#include "update/Ed25519.h"
#include "update/JsonReader.h"
#include "update/Utf8Text.h"

namespace ostrel::update
{
namespace
{
    // The payload's "schema" must equal this; any other value refuses the list as badContent.
    constexpr int kSchema = 1;
    // 2^32 bytes (4 GiB): a size of exactly 4294967296 passes, one byte more is refused as "no
    // size".
    constexpr juce::int64 kLargestInstaller = juce::int64 (1) << 32;
    // A product or platform key names the fault in a refusal's message, which the update card
    // shows. Real keys ("TidewendPello", "mac-universal") are a few words long; a longer key is
    // quoted cut short, so no key a list can carry makes the message long.
    constexpr int kLongestKeyQuoted = 64;

    juce::String quoted (const juce::String& key)
    {
        return shortenedTo (key, kLongestKeyQuoted);
    }

    bool decodeBase64 (const juce::String& text, juce::MemoryBlock& bytes)
    {
        // With false the stream writes into bytes from its start instead of appending; flush trims
        // the block to what was written.
        juce::MemoryOutputStream decoded (bytes, false);
        const bool worked = juce::Base64::convertFromBase64 (decoded, text);
        decoded.flush();
        return worked;
    }

    // Rebuilds exactly the bytes that were signed: the format tag, one line feed, then the raw
    // payload. Any other framing makes a correct signature fail.
    juce::MemoryBlock signedMessage (const juce::MemoryBlock& payload)
    {
        juce::MemoryOutputStream message;
        message << kManifestFormat << "\n";
        message.write (payload.getData(), payload.getSize());
        return message.getMemoryBlock();
    }

    juce::StringArray permittedHosts (const juce::var& hosts)
    {
        // Entries are kept only if they are non-empty strings already in lower case; others are
        // dropped, not lower-cased, so ["dl.example.com", "CDN.example.com", 3] yields just
        // "dl.example.com".
        juce::StringArray permitted;
        if (const auto* entries = hosts.getArray())
            for (const auto& entry : *entries)
                if (entry.isString() && entry.toString().isNotEmpty() && entry.toString() == entry.toString().toLowerCase())
                    permitted.add (entry.toString());
        return permitted;
    }

    // Only a JSON integer is a size; a fraction, a text or a missing size reads as 0.
    juce::int64 sizeOf (const juce::var& size)
    {
        // A missing size comes back as 0, which is below the size check's lower bound, so the
        // installer is refused.
        return size.isInt() || size.isInt64() ? static_cast<juce::int64> (size) : 0;
    }

    // Reads one installer; returns the fault message's ending, empty when it is accepted.
    juce::String readInstaller (const juce::var& entry, const juce::StringArray& hosts, Installer& installer)
    {
        // All fields are read before any check; on a fault the caller discards the installer.
        installer.url = entry["url"].toString();
        installer.size = sizeOf (entry["size"]);
        installer.sha256 = entry["sha256"].toString();
        installer.minOs = entry["min_os"].toString();

        if (! urlAllowed (installer.url, hosts))
            return "the installer is not https on an allowed host";
        // The accepted range is 1 to kLargestInstaller inclusive.
        if (installer.size < 1 || installer.size > kLargestInstaller)
            return "no size";
        if (! core_detail::isHex64 (installer.sha256))
            return "no sha256";
        // min_os is optional, but when given it must parse as a version.
        if (installer.minOs.isNotEmpty() && ! Version::parse (installer.minOs).has_value())
            return "min_os is not a version";
        return {};
    }

    // Reads one product; returns the whole fault message, empty when it is accepted.
    juce::String readRelease (const juce::String& key, const juce::var& entry, const juce::StringArray& hosts, Release& release)
    {
        release.product = key;
        release.name = entry["name"].toString();
        release.notes = entry["notes"].toString();
        release.page = entry["page"].toString();
        const auto version = Version::parse (entry["version"].toString());

        // A missing or unparsable version and an empty name share one message.
        if (! version.has_value() || release.name.isEmpty())
            return quoted (key) + ": no name or version";
        release.version = *version;
        // The page is only required to begin with the https scheme here; pageAddressSafe judges it
        // fully before it is opened.
        if (release.page.isNotEmpty() && ! release.page.startsWith (kHttpsScheme))
            return quoted (key) + ": the page is not https";

        // A missing platforms entry, or one that is not a JSON object, yields null. An empty
        // object passes with no installers.
        auto* platforms = entry["platforms"].getDynamicObject();
        if (platforms == nullptr)
            return quoted (key) + ": no platforms";

        // The first faulty platform refuses the whole product, e.g. "TidewendPello mac-universal:
        // no sha256".
        for (const auto& platform : platforms->getProperties())
        {
            const auto platformKey = platform.name.toString();
            Installer installer;
            const auto fault = readInstaller (platform.value, hosts, installer);
            if (fault.isNotEmpty())
                return quoted (key) + " " + quoted (platformKey) + ": " + fault;
            release.installers[platformKey] = installer;
        }
        return {};
    }

    Opened readPayload (const juce::MemoryBlock& payload)
    {
        // A payload that is not UTF-8 is read as empty text. A missing schema casts to 0, so a
        // list without one is refused.
        const auto document = parseJsonObject (textFromUtf8 (payload).value_or (juce::String()));
        if (! document.isObject() || static_cast<int> (document["schema"]) != kSchema)
            return core_detail::refuse (Refusal::badContent, "unknown update list schema");

        Opened opened;
        opened.manifest.issued = document["issued"].toString();
        opened.manifest.allowedHosts = permittedHosts (document["allowed_hosts"]);
        // At least one host is required, since every installer address is judged against this
        // list.
        if (opened.manifest.allowedHosts.isEmpty())
            return core_detail::refuse (Refusal::badContent, "the update list names no download hosts");

        auto* products = document["products"].getDynamicObject();
        if (products == nullptr)
            return core_detail::refuse (Refusal::badContent, "the update list has no products");

        // The first faulty product refuses the whole list; no partial manifest is returned.
        for (const auto& product : products->getProperties())
        {
            const auto key = product.name.toString();
            Release release;
            const auto fault = readRelease (key, product.value, opened.manifest.allowedHosts, release);
            if (fault.isNotEmpty())
                return core_detail::refuse (Refusal::badContent, fault);
            opened.manifest.products[key] = release;
        }
        return opened;
    }
} // namespace

namespace core_detail
{
    Opened refuse (Refusal refusal, const juce::String& message)
    {
        // Only the refusal and message are set; the manifest stays empty.
        Opened opened;
        opened.refusal = refusal;
        opened.message = message;
        return opened;
    }

    bool isHex64 (const juce::String& text)
    {
        constexpr int kDigestDigits = 64;
        // Upper-case digits are refused, as is any length other than 64.
        return text.length() == kDigestDigits && text.containsOnly ("0123456789abcdef");
    }
} // namespace core_detail

Opened openManifest (const juce::String& text, const juce::MemoryBlock& publicKey)
{
    const juce::String notAManifest ("not a Ostrel update manifest");

    // The envelope is read before anything is verified: every byte of it may be an attacker's.
    const auto envelope = parseJsonObject (text);
    // A missing signature is judged separately below, so an unsigned list gets its own refusal.
    if (! envelope.isObject() || envelope["format"].toString() != kManifestFormat || ! envelope["payload"].isString())
        return core_detail::refuse (Refusal::notAManifest, notAManifest);

    // Not null here, because isObject passed above.
    const auto* fields = envelope.getDynamicObject();
    if (! fields->hasProperty ("signature") || envelope["signature"].toString().isEmpty())
        return core_detail::refuse (Refusal::notSigned, "the update list is not signed");

    const auto payloadText = envelope["payload"].toString();
    juce::MemoryBlock payload;
    // An empty payload, base64 that does not convert, or an empty decode result are all refused as
    // notAManifest.
    if (payloadText.isEmpty() || ! decodeBase64 (payloadText, payload) || payload.isEmpty())
        return core_detail::refuse (Refusal::notAManifest, "the update list's payload is not base64");

    juce::MemoryBlock signature;
    // An Ed25519 signature has a fixed size; any other length is refused before verifying.
    if (! decodeBase64 (envelope["signature"].toString(), signature) || signature.getSize() != kEd25519SignatureBytes)
        return core_detail::refuse (Refusal::badSignature, "the update list's signature is malformed");

    if (! verifyEd25519 (publicKey, signature, signedMessage (payload)))
        return core_detail::refuse (Refusal::badSignature, "the update list's signature does not verify");

    // Only bytes covered by the verified signature reach the content reader.
    return readPayload (payload);
}
} // namespace ostrel::update
