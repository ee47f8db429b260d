/*
 * Exercises openManifest, which takes the text of a signed update list and a public key and gives
 * an Opened holding a Refusal code, a message and the parsed manifest. Faults in the envelope give
 * notAManifest, notSigned or badSignature. Faults in the signed payload give badContent, and any
 * fault leaves the manifest empty. Lists are built with the SignedLists helpers: payloadJson and
 * installerJson write the payload, and signedList or envelope wrap it with a signature made by a
 * SigningKey. The signature must cover signedMessage of the format tag and the payload.
 */
#include "update/ManifestReader.h"
#include "update/Utf8Text.h"

#include "update/SignedLists.h"

#include <gtest/gtest.h>

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
const juce::String kHost = "dl.ostrel.test";
// Sixty-four lowercase hex characters, the only digest shape accepted. Uppercase, 63-character and
// 65-character versions of it are refused below.
const juce::String kDigest = juce::String::repeatedString ("0123456789abcdef", 4);

juce::String installerOn (const juce::String& host, juce::int64 size = 1000, const juce::String& digest = kDigest, const juce::String& minOs = {})
{
    return installerJson ("https://" + host + "/tw.pkg", size, digest, minOs);
}

// A payload that allows kHost and holds one product, TidewendPello at version 1.0.2, with the
// given platforms object.
juce::String productPayload (const juce::String& platforms)
{
    return payloadJson (kHost, "TidewendPello", "1.0.2", platforms);
}

juce::String onePlatform (const juce::String& installer)
{
    // Puts a single installer under the mac-universal platform key.
    return "{\"mac-universal\":" + installer + "}";
}

// Nested empty arrays; for example, nested (3) gives "[[[]]]".
juce::String nested (int levels)
{
    return juce::String::repeatedString ("[", levels) + juce::String::repeatedString ("]", levels);
}

class OpenManifest : public ::testing::Test
{
protected:
    // Signs correctly with the fixture's key and opens under its public key, so any refusal comes
    // from the payload's content alone.
    Opened openSigned (const juce::String& payload) const { return openManifest (signedList (key, payload), key.publicKey); }

    // Wraps the payload with the current format tag but lets the caller choose the signature
    // bytes, so wrong or short signatures can be tried.
    juce::String withSignature (const juce::MemoryBlock& payload, const juce::MemoryBlock& signature) const
    {
        return envelope (kManifestFormat, payload, signature);
    }

    SigningKey key;
};

TEST_F (OpenManifest, RefusesABadEnvelopeWithItsCodeAndMessage)
{
    // The valid signature covers signedMessage (format, payload), not the payload alone. The row
    // that signs the bare payload shows a plain signature fails.
    const auto payload = bytesOf (productPayload (onePlatform (installerOn (kHost))));
    const auto goodSignature = key.sign (signedMessage (kManifestFormat, payload));
    const auto b64 = [] (const juce::MemoryBlock& bytes) { return juce::Base64::toBase64 (bytes.getData(), bytes.getSize()); };

    struct Row
    {
        const char* label;
        juce::String text;
        Refusal refusal;
        juce::String message;
    };
    const juce::String notAManifest = "not a Ostrel update manifest";
    juce::MemoryBlock changedPayload = payload;
    // Flips the low bit of byte 10 while keeping goodSignature, so the signature no longer matches
    // the payload.
    static_cast<char*> (changedPayload.getData())[10] ^= 1;

    // The format tag is compared case-sensitively. A missing or empty signature counts as
    // unsigned, an empty payload counts as not base64, and a signature that does not decode, or
    // decodes to 63 bytes, is malformed rather than unverified.
    const Row rows[] = {
        { "not JSON", "this is not json", Refusal::notAManifest, notAManifest },
        { "an array", "[1,2]", Refusal::notAManifest, notAManifest },
        { "deep nesting", "{\"a\":" + nested (50000) + "}", Refusal::notAManifest, notAManifest },
        { "only opening brackets", juce::String::repeatedString ("[", 50000), Refusal::notAManifest, notAManifest },
        { "brackets inside strings are text", "{\"format\":\"" + juce::String::repeatedString ("[", 100) + "\"}", Refusal::notAManifest, notAManifest },
        { "wrong format", envelope ("ost-update-manifest/2", payload, goodSignature), Refusal::notAManifest, notAManifest },
        { "format in capitals", envelope ("OST-update-manifest/1", payload, goodSignature), Refusal::notAManifest, notAManifest },
        { "payload not a string", "{\"format\":\"ost-update-manifest/1\",\"payload\":5,\"signature\":\"" + b64 (goodSignature) + "\"}", Refusal::notAManifest, notAManifest },
        { "no signature", "{\"format\":\"ost-update-manifest/1\",\"payload\":\"" + b64 (payload) + "\"}", Refusal::notSigned, "the update list is not signed" },
        { "empty signature", "{\"format\":\"ost-update-manifest/1\",\"payload\":\"" + b64 (payload) + "\",\"signature\":\"\"}", Refusal::notSigned, "the update list is not signed" },
        { "payload not base64", "{\"format\":\"ost-update-manifest/1\",\"payload\":\"!!!\",\"signature\":\"" + b64 (goodSignature) + "\"}", Refusal::notAManifest, "the update list's payload is not base64" },
        { "empty payload", "{\"format\":\"ost-update-manifest/1\",\"payload\":\"\",\"signature\":\"" + b64 (goodSignature) + "\"}", Refusal::notAManifest, "the update list's payload is not base64" },
        { "signature not base64", "{\"format\":\"ost-update-manifest/1\",\"payload\":\"" + b64 (payload) + "\",\"signature\":\"@@\"}", Refusal::badSignature, "the update list's signature is malformed" },
        { "63-byte signature", withSignature (payload, juce::MemoryBlock (goodSignature.getData(), 63)), Refusal::badSignature, "the update list's signature is malformed" },
        { "signature over the payload alone", withSignature (payload, key.sign (payload)), Refusal::badSignature, "the update list's signature does not verify" },
        { "signature under another tag", withSignature (payload, key.sign (signedMessage ("ost-update-manifest/2", payload))), Refusal::badSignature, "the update list's signature does not verify" },
        { "one payload byte changed", withSignature (changedPayload, goodSignature), Refusal::badSignature, "the update list's signature does not verify" },
    };

    for (const auto& row : rows)
    {
        const auto opened = openManifest (row.text, key.publicKey);
        EXPECT_EQ (opened.refusal, row.refusal) << row.label;
        EXPECT_EQ (opened.message, row.message) << row.label;
        // No refused list may leak products or allowed hosts.
        EXPECT_TRUE (opened.manifest.products.empty() && opened.manifest.allowedHosts.isEmpty()) << row.label;
    }
}

TEST_F (OpenManifest, ASignatureUnderAnotherKeyDoesNotVerify)
{
    const SigningKey other;
    // A well-formed list signed by a different key must be refused as unverified, not as
    // malformed.
    const auto opened = openManifest (signedList (other, productPayload ("{}")), key.publicKey);
    EXPECT_EQ (opened.refusal, Refusal::badSignature);
    EXPECT_EQ (opened.message, "the update list's signature does not verify");
}

TEST_F (OpenManifest, RefusesBadSignedContentWithItsCodeAndMessage)
{
    const auto installers = [] (const juce::String& installer) { return productPayload (onePlatform (installer)); };
    // Installer faults are reported with the product key and the platform key as a prefix.
    const juce::String label = "TidewendPello mac-universal: ";

    // Host entries that are capitalised, empty or not strings are dropped, so a list of only such
    // entries names no hosts. A missing products field or an array of products means no products.
    // Sizes must be positive whole numbers: 4294967296 is accepted in a later test, while
    // 4294967297, a string and 10.5 are refused here.
    const std::pair<juce::String, juce::String> rows[] = {
        { "[1]", "unknown update list schema" },
        { "{\"schema\":2,\"allowed_hosts\":[\"a.test\"],\"products\":{}}", "unknown update list schema" },
        { "{\"allowed_hosts\":[\"a.test\"],\"products\":{}}", "unknown update list schema" },
        { "{\"schema\":1,\"x\":" + nested (40) + "}", "unknown update list schema" },
        { "{\"schema\":1,\"allowed_hosts\":[\"DL.Ostrel.Test\"],\"products\":{}}", "the update list names no download hosts" },
        { "{\"schema\":1,\"allowed_hosts\":[\"\",5,null],\"products\":{}}", "the update list names no download hosts" },
        { "{\"schema\":1,\"products\":{}}", "the update list names no download hosts" },
        { "{\"schema\":1,\"allowed_hosts\":[\"a.test\"],\"products\":[]}", "the update list has no products" },
        { "{\"schema\":1,\"allowed_hosts\":[\"a.test\"]}", "the update list has no products" },
        { payloadJson (kHost, "P", "1.0.x", "{}"), "P: no name or version" },
        { "{\"schema\":1,\"allowed_hosts\":[\"a.test\"],\"products\":{\"P\":{\"version\":\"1.0\",\"platforms\":{}}}}", "P: no name or version" },
        { "{\"schema\":1,\"allowed_hosts\":[\"a.test\"],\"products\":{\"P\":{\"name\":\"p\",\"version\":\"1\",\"page\":\"http://a.test\",\"platforms\":{}}}}", "P: the page is not https" },
        { "{\"schema\":1,\"allowed_hosts\":[\"a.test\"],\"products\":{\"P\":{\"name\":\"p\",\"version\":\"1\"}}}", "P: no platforms" },
        { installers (installerOn ("other.test")), label + "the installer is not https on an allowed host" },
        { installers (installerJson ("http://" + kHost + "/tw.pkg", 10, kDigest)), label + "the installer is not https on an allowed host" },
        { installers (installerOn (kHost, 0)), label + "no size" },
        { installers (installerOn (kHost, -5)), label + "no size" },
        { installers (installerOn (kHost, 4294967297LL)), label + "no size" },
        { installers ("{\"url\":\"https://" + kHost + "/a\",\"size\":\"1000\",\"sha256\":\"" + kDigest + "\"}"), label + "no size" },
        { installers ("{\"url\":\"https://" + kHost + "/a\",\"size\":10.5,\"sha256\":\"" + kDigest + "\"}"), label + "no size" },
        { installers (installerOn (kHost, 10, kDigest.toUpperCase())), label + "no sha256" },
        { installers (installerOn (kHost, 10, kDigest.dropLastCharacters (1))), label + "no sha256" },
        { installers (installerOn (kHost, 10, kDigest + "0")), label + "no sha256" },
        { installers (installerOn (kHost, 10, kDigest, "10.x")), label + "min_os is not a version" },
    };

    // Every row must be refused as bad content, with its exact message and no products.
    for (const auto& [payload, message] : rows)
    {
        const auto opened = openSigned (payload);
        EXPECT_EQ (opened.refusal, Refusal::badContent) << payload;
        EXPECT_EQ (opened.message, message) << payload;
        EXPECT_TRUE (opened.manifest.products.empty()) << payload;
    }
}

TEST_F (OpenManifest, AFaultInTheLastInstallerRefusesTheWholeList)
{
    // Product A and the first installer of B are valid; only B's last installer carries a bad
    // digest.
    const auto payload = "{\"schema\":1,\"allowed_hosts\":[\"" + kHost + "\"],\"products\":{"
                         "\"A\":{\"name\":\"a\",\"version\":\"1\",\"platforms\":{\"win-x64\":" + installerOn (kHost) + "}},"
                         "\"B\":{\"name\":\"b\",\"version\":\"2\",\"platforms\":{\"win-x64\":" + installerOn (kHost)
                         + ",\"mac-universal\":" + installerOn (kHost, 10, "nope") + "}}}}";
    const auto opened = openSigned (payload);
    EXPECT_EQ (opened.refusal, Refusal::badContent);
    EXPECT_EQ (opened.message, "B mac-universal: no sha256");
    // A single fault refuses the whole list, so no valid product is kept from it.
    EXPECT_TRUE (opened.manifest.products.empty());
}

TEST_F (OpenManifest, AcceptsAGoodListWithEveryField)
{
    // Every optional field is filled in. The hosts Caps.Test and 7 are dropped, leaving only
    // kHost. A numeric version of 2 is read as the version "2", an empty min_os is allowed, and a
    // product with an empty platforms object is kept with no installers.
    const auto payload = "{\"schema\":1,\"issued\":\"2026-12-01\",\"allowed_hosts\":[\"Caps.Test\",\"" + kHost + "\",7],\"products\":{"
                         "\"TidewendPello\":{\"name\":\"Tidewend Vantel\",\"notes\":\"Fixes.\",\"page\":\"https://ostrel.test/tw\",\"version\":2,"
                         "\"platforms\":{\"mac-universal\":" + installerOn (kHost, 4294967296LL, kDigest, "") + ","
                         "\"win-x64\":" + installerOn (kHost, 1, kDigest, "10") + "}},"
                         "\"Empty\":{\"name\":\"e\",\"version\":\"1\",\"platforms\":{}}}}";
    const auto opened = openSigned (payload);
    ASSERT_EQ (opened.refusal, Refusal::none) << opened.message;
    EXPECT_TRUE (opened.message.isEmpty());

    const auto& manifest = opened.manifest;
    EXPECT_EQ (manifest.issued, "2026-12-01");
    EXPECT_EQ (manifest.allowedHosts, juce::StringArray (kHost));
    ASSERT_EQ (manifest.products.size(), 2u);

    const auto& release = manifest.products.at ("TidewendPello");
    EXPECT_EQ (release.product, "TidewendPello");
    EXPECT_EQ (release.name, "Tidewend Vantel");
    EXPECT_EQ (release.notes, "Fixes.");
    EXPECT_EQ (release.page, "https://ostrel.test/tw");
    EXPECT_EQ (release.version.toString(), "2");
    ASSERT_EQ (release.installers.size(), 2u);
    EXPECT_EQ (release.installers.at ("mac-universal").size, 4294967296LL);
    EXPECT_EQ (release.installers.at ("mac-universal").sha256, kDigest);
    EXPECT_EQ (release.installers.at ("win-x64").minOs, "10");
    EXPECT_TRUE (manifest.products.at ("Empty").installers.empty());
}

TEST_F (OpenManifest, AnEmptyProductListIsAccepted)
{
    // An empty products object is accepted, while a missing or array-valued products field is
    // refused.
    const auto opened = openSigned ("{\"schema\":1,\"allowed_hosts\":[\"a.test\"],\"products\":{}}");
    EXPECT_EQ (opened.refusal, Refusal::none);
    EXPECT_TRUE (opened.manifest.products.empty());
}

TEST_F (OpenManifest, AnInstallerOnACapitalisedHostIsNotOnAnAllowedHost)
{
    // Hosts are not lowercased: Caps.Test is dropped from the allowed list, so an installer on
    // caps.test matches no allowed host.
    const auto payload = "{\"schema\":1,\"allowed_hosts\":[\"Caps.Test\",\"" + kHost + "\"],\"products\":{"
                         "\"P\":{\"name\":\"p\",\"version\":\"1\",\"platforms\":{\"win-x64\":" + installerOn ("caps.test") + "}}}}";
    const auto opened = openSigned (payload);
    EXPECT_EQ (opened.message, "P win-x64: the installer is not https on an allowed host");
}

TEST_F (OpenManifest, AWrongOrEmptyKeyVerifiesNothing)
{
    const auto list = signedList (key, productPayload ("{}"));
    // An empty key, a 31-byte key and 32 zero bytes must each give badSignature rather than be
    // used for verification.
    for (const auto& publicKey : { juce::MemoryBlock(), juce::MemoryBlock (key.publicKey.getData(), 31), juce::MemoryBlock (32, true) })
        EXPECT_EQ (openManifest (list, publicKey).refusal, Refusal::badSignature);
}
} // namespace

namespace
{
// JUCE's strings walk past the end of a truncated UTF-8 sequence, so such bytes never become text.
TEST_F (OpenManifest, APayloadThatIsNotUtf8TextIsRefusedUnread)
{
    // Each payload is either not well-formed UTF-8 or holds a zero byte. The last one is built
    // with an explicit length of 15 so its zero byte and the bytes after it are kept.
    const std::string payloads[] = {
        "\xf8\xca",
        "{\"schema\":1,\"a\":\"\xe2\x82\"}",
        "{\"schema\":1,\"a\":\"\xed\xa0\x80\"}",
        std::string ("{\"schema\":1}\0{}", 15),
    };
    for (const auto& bytes : payloads)
    {
        // Each payload is signed correctly, so the refusal comes from the text check, which
        // reports the content as an unknown schema.
        const auto opened = openManifest (signedList (key, juce::MemoryBlock (bytes.data(), bytes.size())), key.publicKey);
        EXPECT_EQ (opened.refusal, Refusal::badContent);
        EXPECT_EQ (opened.message, "unknown update list schema");
    }
}

// The UTF-8 check itself is core's (tests/core/text); text from the network also gives none for a
// zero byte, which that check takes.
TEST (Utf8Text, OnlyWellFormedTextWithoutZeroBytesBecomesText)
{
    // Byte strings paired with whether they must become text. The rows with an explicit length
    // keep zero bytes that a plain literal would cut short.
    const std::pair<std::string, bool> rows[] = {
        { "plain", true },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", true },
        { "", true },
        { "\xc3", false },
        { "ab\xe2\x82", false },
        { "\xf0\x9f\x8e", false },
        { "\x80", false },
        { "\xc0\xaf", false },
        { "\xf8\xca", false },
        { "\xe2\x28\xa1", false },
        { "\xed\xa0\x80", false },
        { "\xe0\x80\xaf", false },
        { "\xf4\x90\x80\x80", false },
        { std::string ("a\0b", 3), false },
        { std::string ("\0", 1), false },
    };
    for (const auto& [bytes, isText] : rows)
    {
        const auto text = textFromUtf8 (juce::MemoryBlock (bytes.data(), bytes.size()));
        EXPECT_EQ (text.has_value(), isText) << bytes;
        // Accepted bytes must come back unchanged when the text is turned back into a std::string.
        if (text.has_value())
            EXPECT_EQ (text->toStdString(), bytes);
    }
}
} // namespace
