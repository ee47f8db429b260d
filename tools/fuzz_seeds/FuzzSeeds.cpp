// Regenerates the fuzz targets' seed corpora and dictionaries from the processor, so that the
// seeds follow the formats the product writes today. Run it after a change to the parameters or
// to any of the formats, and commit what it writes:
//
//     twv_fuzz_seeds tests/fuzz

#include "SeedWriters.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: twv_fuzz_seeds <fuzz folder, e.g. tests/fuzz>\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juceForTheProcessor;
    const auto fuzzFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! fuzzFolder.isDirectory())
    {
        std::cerr << "no such folder: " << fuzzFolder.getFullPathName() << "\n";
        return 1;
    }

    twv::seeds::writeStateChunks (fuzzFolder);
    twv::seeds::writePresetFiles (fuzzFolder);
    twv::seeds::writeFactoryLists (fuzzFolder);
    twv::seeds::writeUpdateManifests (fuzzFolder);
    twv::seeds::writeDictionaries (fuzzFolder);
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
