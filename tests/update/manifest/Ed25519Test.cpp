/*
 * Checks verifyEd25519 and isSmallOrderEd25519Key from three sides. Published vectors must verify
 * and must fail once a single bit of the key, signature or message changes. Small-order keys must
 * be refused whatever the signature. Keys and signatures of the wrong length must be refused.
 * Every byte string is written as hex and turned into a juce::MemoryBlock by bytesFromHex from the
 * shared test helpers.
 */
#include "update/Ed25519.h"

#include "update/SignedLists.h"

#include <gtest/gtest.h>

using namespace ostrel::update;
using ostrel::update::test::bytesFromHex;

namespace
{
// One test vector, with every field held as hex text; an empty message string gives an empty
// block.
struct Rfc8032Case
{
    const char* label;
    const char* publicKey;
    const char* message;
    const char* signature;
};

// RFC 8032, section 7.1, TEST 1 and TEST 2.
const Rfc8032Case rfcCases[] = {
    { "TEST 1", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b" },
    { "TEST 2", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00" },
};

// Toggles one bit by XOR, so a second call with the same arguments restores the block. The byte
// index must lie within the block and the bit must be 0 to 7.
void flipBit (juce::MemoryBlock& block, size_t byte, int bit)
{
    static_cast<unsigned char*> (block.getData())[byte] ^= static_cast<unsigned char> (1 << bit);
}

TEST (Ed25519, VerifiesTheRfcVectorsAndRefusesThemWithABitFlipped)
{
    for (const auto& c : rfcCases)
    {
        const auto key = bytesFromHex (c.publicKey);
        const auto message = bytesFromHex (c.message);
        const auto signature = bytesFromHex (c.signature);
        EXPECT_TRUE (verifyEd25519 (key, signature, message)) << c.label;

        auto badSignature = signature;
        flipBit (badSignature, 5, 3);
        EXPECT_FALSE (verifyEd25519 (key, badSignature, message)) << c.label << " signature";

        auto badKey = key;
        flipBit (badKey, 7, 0);
        EXPECT_FALSE (verifyEd25519 (badKey, signature, message)) << c.label << " key";

        // An empty message, as in TEST 1, has no bit to flip, so a one-byte message of zero stands
        // in as the changed message.
        auto badMessage = message.isEmpty() ? bytesFromHex ("00") : message;
        if (! message.isEmpty())
            flipBit (badMessage, 0, 0);
        EXPECT_FALSE (verifyEd25519 (key, signature, badMessage)) << c.label << " message";
    }
}

// Under these keys OpenSSL 3.0 accepts forged signatures (a key and a signature of 01 and then
// zeros pass for every message), so they are refused before any verification.
TEST (Ed25519, RefusesSmallOrderKeysWhateverTheSignature)
{
    // Both this pair and the all-zero pair below are tried against three messages, the empty one
    // among them, so no message lets a degenerate key and signature through.
    juce::MemoryBlock identity (32, true);
    static_cast<unsigned char*> (identity.getData())[0] = 1;
    juce::MemoryBlock identitySignature (64, true);
    static_cast<unsigned char*> (identitySignature.getData())[0] = 1;

    for (const auto& message : { juce::String(), juce::String ("a"), juce::String ("any message at all") })
    {
        const auto bytes = ostrel::update::test::bytesOf (message);
        EXPECT_FALSE (verifyEd25519 (identity, identitySignature, bytes)) << message;
        EXPECT_FALSE (verifyEd25519 (juce::MemoryBlock (32, true), juce::MemoryBlock (64, true), bytes)) << message;
    }

    const char* smallOrder[] = {
        "0000000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000080",
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85",
        "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
        "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    };
    // Every listed key must be flagged, and neither vector key may be, so a check that refused
    // every key would fail here.
    for (const auto* hex : smallOrder)
        EXPECT_TRUE (isSmallOrderEd25519Key (bytesFromHex (hex))) << hex;
    for (const auto& c : rfcCases)
        EXPECT_FALSE (isSmallOrderEd25519Key (bytesFromHex (c.publicKey))) << c.label;
}

TEST (Ed25519, RefusesKeysAndSignaturesOfTheWrongLength)
{
    // TEST 2 is used because its message is not empty. Only the length of the key or signature
    // differs from a valid call.
    const auto& c = rfcCases[1];
    const auto key = bytesFromHex (c.publicKey);
    const auto signature = bytesFromHex (c.signature);
    const auto message = bytesFromHex (c.message);
    // An empty key, a 31-byte key and a 63-byte signature must each be refused rather than read
    // short.
    EXPECT_FALSE (verifyEd25519 ({}, signature, message));
    EXPECT_FALSE (verifyEd25519 (juce::MemoryBlock (key.getData(), 31), signature, message));
    EXPECT_FALSE (verifyEd25519 (key, juce::MemoryBlock (signature.getData(), 63), message));
}
} // namespace
