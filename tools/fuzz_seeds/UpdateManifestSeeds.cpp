/*
 * Builds the update-manifest corpus as JSON text put together by string concatenation, in three
 * nested layers. release and installer form products objects, payload wraps products with a
 * schema, an issued field and an allowed-hosts list, and envelope base64-encodes a payload beside
 * a signature. Writing each layer on its own gives seeds at every depth the reader parses. Every
 * installer URL is built on kHost, which is also the one allowed host, so the off-list seed
 * differs only in its host.
 */
#include "SeedWriters.h"

#include "update/ManifestReader.h"

namespace twv::seeds
{
namespace
{
constexpr const char* kUpdateManifestTarget = "fuzz_update_manifest";
constexpr const char* kHost = "dl.ostrel.test";
constexpr const char* kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
constexpr int kSignatureBytes = 64;

juce::String installer (const juce::String& fileName, int size, const juce::String& minOs = {})
{
    // size is written as a bare JSON number. The min_os key appears only when minOs is given, so
    // the seeds cover installers both with and without it.
    return "{\"url\":\"https://" + juce::String (kHost) + "/" + fileName + "\",\"size\":" + juce::String (size)
           + ",\"sha256\":\"" + kDigest + "\"" + (minOs.isNotEmpty() ? ",\"min_os\":\"" + minOs + "\"" : juce::String()) + "}";
}

juce::String release (const juce::String& name, const juce::String& version, const juce::String& platforms)
{
    return "{\"name\":\"" + name + "\",\"notes\":\"Fixes.\",\"page\":\"https://ostrel.test/tidewend\",\"version\":\"" + version
           + "\",\"platforms\":" + platforms + "}";
}

juce::String oneProduct()
{
    return "{\"TidewendPello\":"
           + release ("Tidewend Vantel", "1.0.2",
                      "{\"mac-universal\":" + installer ("tw-1.0.2.pkg", 12345678, "11") + ",\"win-x64\":"
                          + installer ("tw-1.0.2.exe", 9876543) + "}")
           + "}";
}

juce::String severalProducts()
{
    // Extends the single product to three platforms, two of them with min_os, and adds a second
    // product whose version text starts with "v".
    return "{\"TidewendPello\":"
           + release ("Tidewend Vantel", "1.2.0",
                      "{\"mac-universal\":" + installer ("tw-1.2.0.pkg", 12345678, "10.13") + ",\"win-x64\":"
                          + installer ("tw-1.2.0.exe", 9876543, "10.0.17763") + ",\"linux-x64\":"
                          + installer ("tw-1.2.0.tar.gz", 7654321) + "}")
           + ",\"OstrelOther\":"
           + release ("Ostrel Other", "v2.0.1", "{\"linux-x64\":" + installer ("other-2.0.0.tar.gz", 1) + "}") + "}";
}

juce::String payload (const juce::String& products)
{
    return "{\"schema\":1,\"issued\":\"2026-12-01\",\"allowed_hosts\":[\"" + juce::String (kHost) + "\"],\"products\":" + products + "}";
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // The block holds the UTF-8 bytes of the text without a terminating null.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// A whole list as fetched. Its signature is fixed bytes, so it never verifies under the key the
// target makes at start; it still takes the envelope through every check before that.
juce::String envelope (const juce::String& payloadJson)
{
    const auto payloadBytes = bytesOf (payloadJson);
    juce::MemoryBlock signature (kSignatureBytes);
    // The signature is the bytes 0, 1, … up to kSignatureBytes - 1.
    for (int i = 0; i < kSignatureBytes; ++i)
        signature[i] = static_cast<char> (i);
    // Both the payload and the signature are base64 text inside the JSON strings, with the format
    // string from the reader's own header first.
    return "{\"format\":\"" + juce::String (ostrel::update::kManifestFormat) + "\",\"payload\":\""
           + juce::Base64::toBase64 (payloadBytes.getData(), payloadBytes.getSize()) + "\",\"signature\":\""
           + juce::Base64::toBase64 (signature.getData(), signature.getSize()) + "\"}";
}
} // namespace

void writeUpdateManifests (const juce::File& fuzzFolder)
{
    const auto folder = freshCorpusFolder (fuzzFolder, kUpdateManifestTarget);
    const auto write = [&folder] (const char* name, const juce::String& text) { writeFile (folder.getChildFile (name), bytesOf (text)); };

    write ("saved-envelope.json", envelope (payload (oneProduct())));

    write ("saved-payload-one-product.json", payload (oneProduct()));
    write ("saved-payload-no-products.json", payload ("{}"));
    write ("saved-payload-several-products.json", payload (severalProducts()));
    write ("saved-products-one.json", oneProduct());
    write ("saved-products-several.json", severalProducts());

    // Near misses, each refused at a different check.
    write ("saved-payload-installer-off-list.json", payload (oneProduct().replace (kHost, "elsewhere.test")));
    // A product that has a name and a version but no platforms object.
    write ("saved-products-no-platforms.json", "{\"TidewendPello\":{\"name\":\"Tidewend Vantel\",\"version\":\"1.0.2\"}}");
    const auto whole = payload (oneProduct());
    // Keeps the first half of a full payload, so the JSON ends mid-way. Every string here is
    // ASCII, so half the characters is also half the bytes.
    write ("saved-payload-cut-short.json", whole.substring (0, whole.length() / 2));
}
} // namespace twv::seeds
