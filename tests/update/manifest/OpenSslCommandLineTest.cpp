/*
 * Runs the signing commands in kReadmeCommands under bash inside a scratch folder, then opens the
 * manifest.json they produce with the public key they print. The script signs the format line
 * followed by the payload with a fresh Ed25519 key, and wraps payload and signature as base64 in
 * JSON. The test needs bash, openssl, base64 and od, and requires a clean exit, no refusal and the
 * payload's allowed host read back.
 */
#include "update/ManifestReader.h"

#include <gtest/gtest.h>

using namespace ostrel::update;

namespace
{
// The maker signs lists with the openssl command line as the README shows; the reader must
// accept what those commands make, with the key they print.
const char* const kReadmeCommands = R"sh(set -e
openssl genpkey -algorithm ed25519 -out update-key.pem
openssl pkey -in update-key.pem -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \n' > public-key.txt
{ printf 'ost-update-manifest/1\n'; cat payload.json; } > message.bin
openssl pkeyutl -sign -rawin -inkey update-key.pem -in message.bin -out signature.bin
printf '{"format":"ost-update-manifest/1","payload":"%s","signature":"%s"}\n' \
    "$(base64 -w0 payload.json)" "$(base64 -w0 signature.bin)" > manifest.json
)sh";

TEST (OpenSslCommandLine, AListSignedAsTheReadmeShowsIsAccepted)
{
    const juce::TemporaryFile scratchName;
    const auto folder = scratchName.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (folder.getChildFile ("payload.json").replaceWithText (
        R"({"schema": 1, "issued": "2026-12-01", "allowed_hosts": ["dl.example.com"], "products": {}})"));
    // The two false arguments write plain text with no Unicode header, and "\n" line endings keep
    // bash from seeing stray carriage returns.
    ASSERT_TRUE (folder.getChildFile ("sign.sh").replaceWithText (kReadmeCommands, false, false, "\n"));

    juce::ChildProcess shell;
    // Under bash -c, "$0" is the first argument after the command text, here the folder path, so
    // the script's relative file names land in the folder.
    ASSERT_TRUE (shell.start (juce::StringArray { "bash", "-c", "cd \"$0\" && bash sign.sh", folder.getFullPathName() }));
    const auto output = shell.readAllProcessOutput();
    ASSERT_EQ (shell.getExitCode(), 0u) << output;

    const auto keyHex = folder.getChildFile ("public-key.txt").loadFileAsString().trim();
    // The script keeps the last 32 bytes of the DER key, which are the raw Ed25519 key, and prints
    // them as hex: 32 bytes make 64 characters.
    ASSERT_EQ (keyHex.length(), 64) << keyHex;
    juce::MemoryBlock key;
    key.loadFromHexString (keyHex);

    const auto opened = openManifest (folder.getChildFile ("manifest.json").loadFileAsString(), key);
    EXPECT_EQ (opened.refusal, Refusal::none) << opened.message;
    EXPECT_EQ (opened.manifest.allowedHosts, juce::StringArray ("dl.example.com"));
    folder.deleteRecursively (false);
}
} // namespace
