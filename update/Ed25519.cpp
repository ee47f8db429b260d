#include "update/Ed25519.h"

#include "update/DigestDeleter.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace ostrel::update
{
namespace
{
    using KeyBytes = std::array<unsigned char, kEd25519PublicKeyBytes>;

    // The point encodings of small order: y = 0, 1, p - 1, the two order-8 values, and p and
    // p + 1 written out (non-canonical encodings of 0 and 1). The top bit, the sign of x, does
    // not change the order, so it is masked off before comparing.
    const std::array<KeyBytes, 7> smallOrderEncodings {{
        { 0 },
        { 0x01 },
        { 0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0,
          0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05 },
        { 0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f,
          0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a },
        { 0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
        { 0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
        { 0xee, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
    }};

    constexpr unsigned char kSignBitMask = 0x7f;

    struct KeyDeleter
    {
        void operator() (EVP_PKEY* key) const { EVP_PKEY_free (key); }
    };
} // namespace

bool isSmallOrderEd25519Key (const juce::MemoryBlock& publicKey)
{
    if (publicKey.getSize() != kEd25519PublicKeyBytes)
        return false;

    const auto* key = static_cast<const unsigned char*> (publicKey.getData());
    for (const auto& encoding : smallOrderEncodings)
    {
        bool same = (key[kEd25519PublicKeyBytes - 1] & kSignBitMask) == encoding[kEd25519PublicKeyBytes - 1];
        for (size_t i = 0; same && i + 1 < kEd25519PublicKeyBytes; ++i)
            same = key[i] == encoding[i];
        if (same)
            return true;
    }
    return false;
}

bool verifyEd25519 (const juce::MemoryBlock& publicKey,
                    const juce::MemoryBlock& signature,
                    const juce::MemoryBlock& message)
{
    if (publicKey.getSize() != kEd25519PublicKeyBytes || signature.getSize() != kEd25519SignatureBytes)
        return false;
    if (isSmallOrderEd25519Key (publicKey))
        return false;

    std::unique_ptr<EVP_PKEY, KeyDeleter> key (EVP_PKEY_new_raw_public_key (
        EVP_PKEY_ED25519, nullptr, static_cast<const unsigned char*> (publicKey.getData()), publicKey.getSize()));
    if (key == nullptr)
        return false;

    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context (EVP_MD_CTX_new());
    if (context == nullptr || EVP_DigestVerifyInit (context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;

    return EVP_DigestVerify (context.get(),
                             static_cast<const unsigned char*> (signature.getData()), signature.getSize(),
                             static_cast<const unsigned char*> (message.getData()), message.getSize())
           == 1;
}
} // namespace ostrel::update
