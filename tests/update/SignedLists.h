/*
 * Builds signed update lists for the reader's tests. A SigningKey generates a key pair,
 * installerJson and payloadJson write the list's JSON text, and envelope wraps a base64 payload
 * with an Ed25519 signature over the format tag, a line feed and the payload. signedList joins
 * these steps, using kManifestFormat both as the envelope's format and as the signed tag. Tests
 * then pass the result, with the key's publicKey, to openManifest. refusalNamingKey runs that
 * whole path for a list whose installer address is http and returns only the reader's message.
 */
#pragma once

#include "update/ManifestReader.h"

#include <juce_core/juce_core.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace ostrel::update::test
{
// The UTF-8 bytes of the text, without a terminating zero: "ab" gives two bytes.
inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

inline juce::MemoryBlock bytesFromHex (const juce::String& hex)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);
    return bytes;
}

// An Ed25519 key pair made when the tests run; no private key is kept anywhere.
class SigningKey
{
public:
    // Each constructed SigningKey generates its own key. Copies share the same EVP_PKEY through
    // the shared_ptr, which calls EVP_PKEY_free when the last copy goes.
    SigningKey()
    {
        auto* context = EVP_PKEY_CTX_new_id (EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* made = nullptr;
        if (context == nullptr || EVP_PKEY_keygen_init (context) != 1 || EVP_PKEY_keygen (context, &made) != 1)
            throw std::runtime_error ("no Ed25519 key");
        EVP_PKEY_CTX_free (context);
        key.reset (made, EVP_PKEY_free);

        // An Ed25519 public key is 32 raw bytes, so publicKey is sized to that before the bytes
        // are copied into it.
        size_t length = 32;
        publicKey.setSize (length);
        EVP_PKEY_get_raw_public_key (key.get(), static_cast<unsigned char*> (publicKey.getData()), &length);
    }

    // Ed25519 signs the whole message in one pass with no separate digest. That is why
    // EVP_DigestSignInit gets a null digest type and a single EVP_DigestSign call follows. The
    // signature is 64 bytes.
    juce::MemoryBlock sign (const juce::MemoryBlock& message) const
    {
        auto* context = EVP_MD_CTX_new();
        juce::MemoryBlock signature (64);
        size_t length = signature.getSize();
        EVP_DigestSignInit (context, nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign (context, static_cast<unsigned char*> (signature.getData()), &length,
                        static_cast<const unsigned char*> (message.getData()), message.getSize());
        EVP_MD_CTX_free (context);
        return signature;
    }

    juce::MemoryBlock publicKey;

private:
    std::shared_ptr<EVP_PKEY> key;
};

// The payload and signature go in base64-encoded, and the format text goes in as it is. That text
// is not escaped, so it must hold no quote or backslash to keep the JSON whole.
inline juce::String envelope (const juce::String& format, const juce::MemoryBlock& payload, const juce::MemoryBlock& signature)
{
    return "{\"format\":\"" + format + "\",\"payload\":\"" + juce::Base64::toBase64 (payload.getData(), payload.getSize())
           + "\",\"signature\":\"" + juce::Base64::toBase64 (signature.getData(), signature.getSize()) + "\"}";
}

// The tag, a line feed and the payload: what the maker signs.
inline juce::MemoryBlock signedMessage (const juce::String& tag, const juce::MemoryBlock& payload)
{
    // A tag of five characters and a payload of 10 bytes give 5 + 1 + 10 = 16 bytes to sign.
    juce::MemoryBlock message = bytesOf (tag + "\n");
    message.append (payload.getData(), payload.getSize());
    return message;
}

// An envelope around the payload, signed as the maker signs it.
inline juce::String signedList (const SigningKey& key, const juce::MemoryBlock& payload)
{
    // The same kManifestFormat text is both the envelope's format field and the tag inside the
    // signed message.
    return envelope (kManifestFormat, payload, key.sign (signedMessage (kManifestFormat, payload)));
}

inline juce::String signedList (const SigningKey& key, const juce::String& payloadJson)
{
    return signedList (key, bytesOf (payloadJson));
}

// The SHA-256 of the data as 64 hex digits with no separators, in the form the sha256 field of
// installerJson takes.
inline juce::String digestOf (const juce::MemoryBlock& data)
{
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest (data.getData(), data.getSize(), digest, &length, EVP_sha256(), nullptr);
    return juce::String::toHexString (digest, static_cast<int> (length), 0);
}

// min_os is written only when minOs is not empty, and size goes in as a bare JSON number. For
// example, url u, size 1 and digest d give {"url":"u","size":1,"sha256":"d"}.
inline juce::String installerJson (const juce::String& url, juce::int64 size, const juce::String& sha256, const juce::String& minOs = {})
{
    return "{\"url\":\"" + url + "\",\"size\":" + juce::String (size) + ",\"sha256\":\"" + sha256 + "\""
           + (minOs.isNotEmpty() ? ",\"min_os\":\"" + minOs + "\"" : juce::String()) + "}";
}

// A payload with one product, its version and the given "platforms" object.
inline juce::String payloadJson (const juce::String& host, const juce::String& productKey, const juce::String& version, const juce::String& platforms)
{
    // The host appears twice: as the only allowed host and as the host of the product's page. The
    // schema and issued fields are fixed.
    return "{\"schema\":1,\"issued\":\"2026-12-01\",\"allowed_hosts\":[\"" + host + "\"],\"products\":{\"" + productKey
           + "\":{\"name\":\"Tidewend Vantel\",\"notes\":\"Fixes.\",\"page\":\"https://" + host + "/tidewend\",\"version\":\"" + version
           + "\",\"platforms\":" + platforms + "}}}";
}

// The message with which the reader refuses a signed list whose product key, or else whose one
// platform key, is the given key: the installer's address there is not https.
inline juce::String refusalNamingKey (const juce::String& key, bool productKey)
{
    // A new signer for each call, whose own public key is handed to openManifest, so the list is
    // checked against the very key that signed it.
    const SigningKey signer;
    // The installer is on the http address of dl.example.com, the list's allowed host, with size 1
    // and a 64-character digest. With productKey true, key names the product and the platform is
    // linux-x64; otherwise key names the platform of a fixed product.
    const auto platforms = "{\"" + (productKey ? juce::String ("linux-x64") : key) + "\":"
                         + installerJson ("http://dl.example.com/a.tar.gz", 1, juce::String::repeatedString ("a", 64)) + "}";
    const auto payload = payloadJson ("dl.example.com", productKey ? key : juce::String ("TidewendPello"), "1.2.0", platforms);
    return openManifest (signedList (signer, payload), signer.publicKey).message;
}
} // namespace ostrel::update::test
