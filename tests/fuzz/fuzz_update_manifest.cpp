// Feeds arbitrary bytes to the update-list reader three ways: as the fetched text itself, as a
// payload signed with a key made at start (so the bytes reach the payload reader), and as the
// products of an otherwise well-formed signed list. Whatever the bytes, the reader must answer
// with an accepted list or a refusal and never crash or recurse without bound.

#include "update/ManifestReader.h"

#include "update/SignedLists.h"

#include <cstddef>
#include <cstdint>

namespace
{
const ostrel::update::test::SigningKey& signingKey()
{
    static const ostrel::update::test::SigningKey key;
    return key;
}

void check (const ostrel::update::Opened& opened)
{
    using ostrel::update::Refusal;
    const bool accepted = opened.refusal == Refusal::none;
    if (accepted != opened.message.isEmpty())
        __builtin_trap();
    if (! accepted && (! opened.manifest.products.empty() || ! opened.manifest.allowedHosts.isEmpty()))
        __builtin_trap();
    if (accepted && opened.manifest.allowedHosts.isEmpty())
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace ostrel::update;
    const auto& key = signingKey();
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));

    check (openManifest (text, key.publicKey));
    check (openManifest (test::signedList (key, text), key.publicKey));

    const auto products = "{\"schema\":1,\"issued\":\"2026-12-01\",\"allowed_hosts\":[\"dl.ostrel.test\"],\"products\":" + text + "}";
    check (openManifest (test::signedList (key, products), key.publicKey));
    return 0;
}
