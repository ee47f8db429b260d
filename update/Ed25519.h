#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
inline constexpr size_t kEd25519PublicKeyBytes = 32;
inline constexpr size_t kEd25519SignatureBytes = 64;

// True when the 64-byte signature is a valid Ed25519 signature (RFC 8032) of the message under
// the 32-byte public key. A key of the wrong length, or one of the small-order points under
// which forgeries verify, is refused before any verification.
bool verifyEd25519 (const juce::MemoryBlock& publicKey,
                    const juce::MemoryBlock& signature,
                    const juce::MemoryBlock& message);

// True for the encodings of the eight points of small order (the sign bit ignored), and for
// their non-canonical twins: the keys of update/SmallOrderKeys.txt, which the build also refuses
// as TWV_UPDATE_PUBLIC_KEY.
bool isSmallOrderEd25519Key (const juce::MemoryBlock& publicKey);
} // namespace ostrel::update
