// Feeds arbitrary bytes to the update-list reader three ways: as the fetched reply itself, as a
// payload signed with a key made at start (so the bytes reach the payload reader), and as the
// products of an otherwise well-formed signed list. Whatever the bytes, the reader must answer
// with an accepted list or a refusal and never crash, read out of bounds or recurse without
// bound.

#include "update/ManifestReader.h"
#include "update/Utf8Text.h"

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
    const juce::MemoryBlock bytes (data, size);

    // As the check job reads a reply.
    check (openManifest (textFromUtf8 (bytes).value_or (juce::String()), key.publicKey));

    check (openManifest (test::signedList (key, bytes), key.publicKey));

    auto products = test::bytesOf (R"({"schema":1,"issued":"2026-12-01","allowed_hosts":["dl.ostrel.test"],"products":)");
    products.append (data, size);
    products.append ("}", 1);
    check (openManifest (test::signedList (key, products), key.publicKey));
    return 0;
}
