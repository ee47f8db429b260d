#pragma once

#include "AudioFeed.h"
#include "TooltipRecorder.h"

#include "editor/panel/Face.h"
#include "editor/window/TWVEditor.h"
#include "plugin/PluginProcessor.h"

#include <memory>

namespace twv::harness
{
// Runs a flow: a script of user steps and checks, one per line, against the editor on a
// processor that a real-time audio thread feeds. Steps:
//
//   audio DB | audio silence     the sine's peak level in dBFS
//   cc CONTROLLER VALUE [CH]     a controller message with the next block
//   wait MS                      the message loop runs (timers, tooltips, menus)
//   hover|click|rightclick TARGET [at X Y]   the pointer on a component, at its centre or a point
//   menu "ITEM"                  the pointer picks an item of the open menus
//   key "ctrl + z"               a key to the focused component
//   choose FILE                  the open file dialog is answered (a path beside the flow, or
//                                "out:NAME" in the run's own folder of files)
//   reopen N                     the editor is closed and opened again N times
//   shot NAME                    NAME.json and NAME.png in the output folder
//   expect NAME TARGET PROPERTY OP VALUE      a check of a written tree (see FlowChecks)
//   expect-pixel NAME X Y OP #RRGGBB [TOL]    a check of a written picture
//   expect-file PATH exists|missing           a file ("out:NAME" as for choose)
//
// Every failed check is reported with its line; the run goes on, and fails at the end.
class Flow
{
public:
    Flow (const juce::File& script, const juce::File& outputFolder);
    ~Flow();

    // 0 when every step ran and every check held.
    int run();

private:
    bool step (int line, const juce::StringArray& words);
    bool check (const juce::StringArray& words, juce::String& failure) const;
    void openEditor();
    void closeEditor();
    void settle (int milliseconds);
    juce::Component* findComponent (const juce::String& target) const;
    juce::Component* findMenuItem (const juce::String& text) const;
    bool pointAt (const juce::StringArray& words, juce::Component*& target, juce::Point<int>& local) const;
    bool shot (const juce::String& name);
    juce::File fileFor (const juce::String& path) const;
    void installFakeBrowsers();

    juce::File script, out;
    // What the flow's steps write ("out:NAME"), emptied at each start.
    juce::File files { out.getChildFile ("files") };
    TooltipRecorder tooltipLook;
    OSTidewendAudioProcessor processor;
    AudioFeed audio { processor };
    std::unique_ptr<TWVEditor> editor;
    juce::Array<juce::var> browserLaunches;
    juce::var chooserRequest;
    Face::ChooserDone pendingChoice;
    int reopenings = 0;
};
} // namespace twv::harness
