#pragma once

// The plug-in's own parameter set on a bare processor, kept behind this small header: the
// product's parameter table and the editor's layout tables are not included together here.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace twv::test
{
class ProductParameters
{
public:
    ProductParameters();
    ~ProductParameters();

    juce::AudioProcessorValueTreeState& state();
    void setNormalised (const juce::String& id, float value);
    void setPlain (const juce::String& id, float value);
    float defaultNormalised (const juce::String& id);

private:
    struct Host;
    std::unique_ptr<Host> host;
};
} // namespace twv::test
