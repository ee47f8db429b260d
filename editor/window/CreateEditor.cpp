// The processor's editor is made here, in the editor's own folder, so the plug-in's folder
// depends on nothing above it.

#include "editor/window/TWVEditor.h"
#include "plugin/PluginProcessor.h"

juce::AudioProcessorEditor* OSTidewendAudioProcessor::createEditor()
{
    return new TWVEditor (*this, apvts);
}
