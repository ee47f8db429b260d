#pragma once

#include "update/Manifest.h"

namespace ostrel::update
{
// The format tag of the envelope; it also begins the signed message.
inline constexpr const char* kManifestFormat = "ost-update-manifest/1";

// Checks the envelope, verifies the Ed25519 signature over the format tag, a line feed and the
// payload with the given 32-byte public key, and only then reads the payload. The first fault
// refuses the whole list. Bytes from the network become the text through textFromUtf8.
Opened openManifest (const juce::String& text, const juce::MemoryBlock& publicKey);

namespace core_detail
{
    Opened refuse (Refusal refusal, const juce::String& message);

    // Exactly 64 characters, each a lower-case hexadecimal digit.
    bool isHex64 (const juce::String& text);
} // namespace core_detail
} // namespace ostrel::update
