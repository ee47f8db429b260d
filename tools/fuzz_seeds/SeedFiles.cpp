/*
 * Holds the two file helpers every seed writer shares. freshCorpusFolder makes corpus/<target> and
 * deletes only its files named "saved-*". writeFile replaces a file with the given bytes and
 * throws when that fails.
 */
#include "SeedWriters.h"

namespace twv::seeds
{
namespace
{
constexpr const char* kGeneratedPrefix = "saved-";
} // namespace

juce::File freshCorpusFolder (const juce::File& fuzzFolder, const char* target)
{
    const auto folder = fuzzFolder.getChildFile ("corpus").getChildFile (target);
    folder.createDirectory();
    for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, juce::String (kGeneratedPrefix) + "*"))
        old.deleteFile();
    return folder;
}

void writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        throw std::runtime_error (("could not write " + file.getFullPathName()).toStdString());
}
} // namespace twv::seeds
