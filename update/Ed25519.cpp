#include "update/Ed25519.h"

#include "update/DigestDeleter.h"
// Made by the build from update/SmallOrderKeys.txt, the one table of these keys.
#include "SmallOrderKeys.h"

#include <openssl/evp.h>

#include <memory>

namespace ostrel::update
{
namespace
{
    // The top bit of the last byte, the sign of x, does not change a point's order, so it is
    // masked off before comparing with the keys of small order (kept with that bit clear).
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
    for (const auto& encoding : kSmallOrderKeys)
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
