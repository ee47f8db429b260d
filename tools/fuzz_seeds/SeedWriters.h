#pragma once

#include "plugin/PluginProcessor.h"

// The writers of the fuzz targets' generated seeds and dictionaries. Each target has a folder
// corpus/<target>/ and a dictionary dict/<target>.dict under the fuzz folder; the generated seeds
// are the files named "saved-*", which a writer replaces as a whole. Other files in a corpus
// folder (the "regression-*" inputs of faults once found) are never touched.
namespace twv::seeds
{
// Removes the target's earlier "saved-*" seeds and returns its corpus folder, created if needed.
juce::File freshCorpusFolder (const juce::File& fuzzFolder, const char* target);

void writeFile (const juce::File& file, const juce::MemoryBlock& bytes);

// Host state chunks saved from the processor: at defaults, with MIDI mappings, with side B live,
// with another unit, and an older version's chunk that needs migration.
void writeStateChunks (const juce::File& fuzzFolder);

// Preset files saved by the preset manager: one per factory category, one with every rack module
// active, one rooted in the older tag, and an older version's file that needs migration.
void writePresetFiles (const juce::File& fuzzFolder);

// The shipped factory list and a few cut-down variants of it.
void writeFactoryLists (const juce::File& fuzzFolder);

// Update lists: a whole signed list as fetched, payloads and products objects alone, and a few
// near misses.
void writeUpdateManifests (const juce::File& fuzzFolder);

// One dictionary per target: the format's punctuation and tags, its element, attribute or key
// names, the parameter ids and the texts of every choice.
void writeDictionaries (const juce::File& fuzzFolder);
} // namespace twv::seeds
