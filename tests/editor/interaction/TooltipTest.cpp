/*
 * Tests tooltip texts, both directly through tips::compose, the tips table lookups and the module
 * blurbs, and as they appear on a PanelFixture face. The face tooltips cover every control, the
 * header buttons, the preset name and each rack cell. A tooltip is read as lines: a label, a help
 * sentence, and sometimes a third line with the range, options, shortcut or a hint. Panel tests
 * change parameters with set and call face->tick before reading, and they pick rack modules with
 * selectModule so that the rack knobs rebind. The last test shows real tooltip windows over the
 * face and saves snapshots of them.
 */
#include "editor/tips/Tips.h"

#include "editor/look/LookTestSupport.h"
#include "editor/panel/PanelFixture.h"

#include <gtest/gtest.h>

namespace twv::test
{
namespace
{
juce::StringArray linesOf (const juce::String& tooltip)
{
    return juce::StringArray::fromLines (tooltip);
}

juce::String tooltipOf (juce::Component* component)
{
    // A component that cannot carry a tooltip yields a marker string, so a check fails with a
    // readable value instead of dereferencing null.
    auto* client = dynamic_cast<juce::SettableTooltipClient*> (component);
    return client != nullptr ? client->getTooltip() : juce::String ("<no tooltip client>");
}

// A tooltip as the panel means it: a label, a sentence of help and, for a parameter, what it
// can be set to.
void expectLabelAndText (const juce::String& tooltip, const juce::String& what)
{
    // Only the first two lines are checked: the label must be non-blank, and the help sentence
    // must be non-blank and end with a full stop. Any third line is not checked here.
    const auto lines = linesOf (tooltip);
    ASSERT_GE (lines.size(), 2) << what << ": " << tooltip;
    EXPECT_TRUE (lines[0].trim().isNotEmpty()) << what;
    EXPECT_TRUE (lines[1].trim().isNotEmpty()) << what;
    EXPECT_TRUE (lines[1].endsWithChar ('.')) << what << ": " << lines[1];
}

struct TooltipPanel : PanelFixture
{
    juce::String tooltipFor (const juce::String& elementId) const { return tooltipOf (face->widgetFor (elementId)); }

    juce::String presetNameTooltip() const
    {
        // The preset name glass is found by its type among the face's direct children. If it is
        // absent the result is empty, which then fails expectLabelAndText.
        for (auto* child : face->getChildren())
            if (auto* glass = dynamic_cast<PresetGlass*> (child))
                return glass->getTooltip();
        return {};
    }

    // The centre of a module's cell in the rack view's own coordinates.
    juce::Point<float> cellCentre (int module) const
    {
        // The rack's rectangle is looked up in kWidgetRects, which is assumed to contain it. The
        // cell's frame offset from that rectangle is scaled by the rack's current width over its
        // frame width, so if the rack is laid out at twice its frame width, every offset doubles.
        const auto* rackRect = std::find_if (kWidgetRects.begin(), kWidgetRects.end(),
                                             [] (const FrameRect& r) { return std::string_view (r.id) == "rack"; });
        const auto& cell = kChainCells[static_cast<size_t> (module)];
        const auto scale = static_cast<float> (face->getRack()->getWidth()) / static_cast<float> (rackRect->w);
        return { (static_cast<float> (cell.x - rackRect->x) + static_cast<float> (cell.w) / 2.0f) * scale,
                 (static_cast<float> (cell.y - rackRect->y) + static_cast<float> (kChainCellHeight) / 2.0f) * scale };
    }

    // Every control of the panel shows a label and a sentence, except a waiting one, which keeps
    // its note; a rack knob left without a parameter shows nothing.
    void expectEveryControlExplained (const juce::String& moduleName)
    {
        for (const auto& control : face->getControls())
        {
            const juce::String id (control.element->id);
            const auto tooltip = tooltipOf (control.component.get());
            const auto what = id + " (" + moduleName + ", bound to " + face->paramIdOf (control) + ")";
            // The waiting note is checked first: a control that has one must show exactly that
            // note, whatever kind of control it is.
            if (Face::waitingNote (id).isNotEmpty())
                EXPECT_EQ (tooltip, Face::waitingNote (id)) << what;
            else if (control.element->kind == ElementKind::rackKnob && control.paramId.isEmpty())
                EXPECT_EQ (tooltip, juce::String()) << what;
            else
                expectLabelAndText (tooltip, what);
        }
    }
};
} // namespace

TEST (TipTable, RowsComposeIntoLabelTextAndRange)
{
    ensureJuce();
    OSTidewendAudioProcessor processor;
    const auto param = [&processor] (const char* id) { return processor.apvts.getParameter (id); };

    struct Case
    {
        const char* id;
        juce::RangedAudioParameter* param;
        const char* label;
        juce::String extra;
        const char* firstLine;
        const char* lastLine;  // null: the tooltip has two lines
    };
    // An empty label takes the first line from the table row, while a given label such as "gate
    // mix" replaces it. A non-empty extra goes after the range text on the last line, as in the
    // distortionTone case. With no parameter, a third line appears only where the row or the extra
    // supplies one: freeze then has two lines, while unit and unitLink still list their options.
    const Case cases[] = {
        { "align", param ("align"), "", {}, "align", "Options: live or locked." },
        { "input", param ("input"), "", {}, "in", "Range: -24 dB to +24 dB." },
        { "lengthDiv", param ("lengthDiv"), "", {}, "length", "Range: 1/128 triplet to 2 bars." },
        { "unit", nullptr, "", {}, "analog unit", "Options: 1, 2 or 3. Kept with the session, never in a preset." },
        { "unitLink", nullptr, "", {}, "link", "Options: off or on." },
        { "lengthSync", param ("lengthSync"), "", {}, "length sync", "Options: free or sync." },
        { "freeze", param ("freeze"), "", {}, "freeze", "On or off." },
        { "freeze", nullptr, "", {}, "freeze", nullptr },
        { "gateMix", param ("gateMix"), "gate mix", {}, "gate mix", "Range: 0 % to 100 %." },
        { "gateFollow", param ("gateFollow"), "gate follow", {}, "gate follow", "Options: window, source or inactive." },
        { "distortionTone", param ("distortionTone"), "", "Alt-drag sets its sweep.", "mode",
          "Options: density, drive, spiral, mojo or dyno. Alt-drag sets its sweep." },
        { "undo", nullptr, "", tips::undoShortcut (false), "undo", "Shortcut: Ctrl+Z." },
        { "undo", nullptr, "", tips::undoShortcut (true), "undo", "Shortcut: Cmd+Z." },
        { "redo", nullptr, "", tips::redoShortcut (false), "redo", "Shortcut: Ctrl+Shift+Z or Ctrl+Y." },
        { "redo", nullptr, "", tips::redoShortcut (true), "redo", "Shortcut: Cmd+Shift+Z or Cmd+Y." },
    };
    for (const auto& c : cases)
    {
        const auto lines = linesOf (tips::compose (c.id, c.param, c.label, c.extra));
        ASSERT_EQ (lines.size(), c.lastLine != nullptr ? 3 : 2) << c.id << " " << c.extra;
        EXPECT_EQ (lines[0], c.firstLine) << c.id;
        // The second line must be the row's own text, so the test follows the table instead of
        // copying its sentences.
        EXPECT_EQ (lines[1], juce::String (tips::find (c.id)->text)) << c.id;
        if (c.lastLine != nullptr)
            EXPECT_EQ (lines[2], c.lastLine) << c.id << " " << c.extra;
    }

    // An ID with no table row gives an empty string, even when a parameter, label and extra are
    // given.
    EXPECT_EQ (tips::compose ("noSuchControl", param ("mix"), "label", "extra"), juce::String());
    // forRackShared matches an ID by its ending, so limiterMix reaches the same row as gateMix,
    // and the lowercase ending "gatemix" matches nothing.
    EXPECT_EQ (tips::find ("gateMix"), tips::forRackShared ("limiterMix")) << "one mix row for every module";
    EXPECT_EQ (tips::find ("mix"), &tips::table().at ("mix")) << "the engine's mix has a row of its own";
    EXPECT_EQ (tips::forRackShared ("gatemix"), nullptr) << "the endings are matched with their case";
}

TEST (TipTable, TheRowsSharingALabel)
{
    // Each pair is a free knob and its synced counterpart. Both rows must carry the same label, so
    // the tooltip's name stays the same when sync flips.
    for (const auto& [first, second] : { std::pair { "lengthMs", "lengthDiv" }, std::pair { "refreshMs", "refreshDiv" },
                                         std::pair { "rdlyTime", "rdlyDiv" } })
    {
        const auto *firstRow = tips::find (first), *secondRow = tips::find (second);
        ASSERT_NE (firstRow, nullptr) << first;
        ASSERT_NE (secondRow, nullptr) << second;
        EXPECT_STREQ (firstRow->label, secondRow->label) << first;
    }
}

TEST (TipTable, ModuleCellsNameAndDescribeTheirModule)
{
    // A module cell's tooltip is its display name, a newline, and the blurb with a capital first
    // letter, followed by the sentence about clicking and the light.
    EXPECT_EQ (tips::forModule ("pump"),
               "pump\nA vintage opto leveler that clamps each hit and swells back. Click to show its controls in the "
               "row below; its light is on while it is changing the sound.");
    EXPECT_EQ (tips::moduleBlurb ("sidechain"), juce::String()) << "cells are keyed by display name, not prefix";
}

TEST_F (TooltipPanel, EveryControlHeaderButtonAndThePresetNameExplainThemselves)
{
    expectEveryControlExplained ("gate");

    for (const auto* id : { "presetMenu", "presetPrev", "presetNext", "presetSave", "compareA", "compareB",
                            "compareCopy", "undo", "redo", "settings", "help" })
        expectLabelAndText (headerButton (id)->getTooltip(), id);
    expectLabelAndText (presetNameTooltip(), "presetName");

    // The synced knobs on their note divisions.
    for (const auto* sync : { "lengthSync", "refreshSync", "rdlySync" })
        set (sync, 1.0f);
    face->tick();
    ASSERT_EQ (face->parameterBehind ("rdlyTime"), "rdlyDiv");
    expectEveryControlExplained ("gate, synced");
}

TEST_F (TooltipPanel, EveryRackModuleExplainsItsKnobsAndItsCell)
{
    auto* rack = face->getRack();
    // For each module, the tooltip at the cell's centre must be the name followed by the
    // capitalised blurb and ". ". Then, with the module selected, every bound rack knob's label
    // must start with the module name, and the follow control must read "<name> follow".
    for (int module = 0; module < Rack::kModuleCount; ++module)
    {
        const juce::String name (Rack::kModules[static_cast<size_t> (module)]);
        const auto cellTip = linesOf (rack->tooltipAt (cellCentre (module)));
        ASSERT_EQ (cellTip.size(), 2) << name;
        EXPECT_EQ (cellTip[0], name);
        const auto blurb = tips::moduleBlurb (name);
        ASSERT_TRUE (blurb.isNotEmpty()) << name;
        // A blurb such as "x y" must open the second line as "X y. ", with more text after it.
        EXPECT_TRUE (cellTip[1].startsWith (blurb.substring (0, 1).toUpperCase() + blurb.substring (1) + ". "))
            << cellTip[1];

        selectModule (module);
        expectEveryControlExplained (name);
        for (const auto& control : face->getControls())
            if (control.element->kind == ElementKind::rackKnob && control.paramId.isNotEmpty())
                EXPECT_TRUE (linesOf (tooltipOf (control.component.get()))[0].startsWith (name + " "))
                    << control.paramId;
        EXPECT_TRUE (tooltipFor ("rackFollow").startsWith (name + " follow\n")) << name;
    }
}

TEST_F (TooltipPanel, RackKnobsAreNamedAfterTheirModuleAndOfferTheirSweep)
{
    struct Case
    {
        int module;
        const char* slot;
        const char* firstLine;
        const char* lastLine;
    };
    // Module 0 has three knobs, so its fourth slot has no tooltip. The last line is matched with
    // endsWith because the sweep hint either follows the range or options on that line or stands
    // alone when the row has no range.
    const Case cases[] = {
        { 0, "rackSlot_m0", "gate threshold", "Alt-drag sets its sweep." },
        { 0, "rackSlot_mix", "gate mix", "Range: 0 % to 100 %. Alt-drag sets its sweep." },
        { 0, "rackSlot_m3", nullptr, nullptr },  // the gate has three knobs: the fourth is hidden
        { 1, "rackSlot_m0", "pump reduction", "Alt-drag sets its sweep." },
        { 7, "rackSlot_m1", "distortion mode",
          "Options: density, drive, spiral, mojo or dyno. Alt-drag sets its sweep." },
        { 22, "rackSlot_m3", "compressor release", "Range: 1 ms to 1000 ms. Alt-drag sets its sweep." },
    };
    for (const auto& c : cases)
    {
        selectModule (c.module);
        const auto tooltip = tooltipFor (c.slot);
        if (c.firstLine == nullptr)
        {
            EXPECT_EQ (tooltip, juce::String()) << c.slot;
            continue;
        }
        const auto lines = linesOf (tooltip);
        ASSERT_EQ (lines.size(), 3) << tooltip;
        EXPECT_EQ (lines[0], c.firstLine);
        EXPECT_TRUE (lines[2].endsWith (c.lastLine)) << lines[2];
    }
    selectModule (1);
    EXPECT_TRUE (tooltipFor ("rackFollow").startsWith ("pump follow\nWhat moves the selected module's sweeps"));
}

TEST_F (TooltipPanel, ASyncedKnobDescribesWhatItIsBoundTo)
{
    // Going false, true, false switches back again, to catch a binding that stays on the division
    // after sync is turned off.
    for (const auto synced : { false, true, false })
    {
        set ("lengthSync", synced ? 1.0f : 0.0f);
        face->tick();
        const auto tooltip = tooltipFor ("lengthMs");
        // Free, lengthMs shows its own range of 5 ms to 8000 ms; synced, it shows the range of the
        // division it is bound to.
        EXPECT_TRUE (tooltip.endsWith (synced ? "\nRange: 1/128 triplet to 2 bars." : "\nRange: 5 ms to 8000 ms."))
            << tooltip;
    }
}

TEST_F (TooltipPanel, UndoAndRedoNameTheirShortcuts)
{
    EXPECT_TRUE (headerButton ("undo")->getTooltip().endsWith ("\n" + tips::undoShortcut()));
    EXPECT_TRUE (headerButton ("redo")->getTooltip().endsWith ("\n" + tips::redoShortcut()));
#if ! JUCE_MAC
    EXPECT_EQ (tips::undoShortcut(), "Shortcut: Ctrl+Z.") << "Ctrl is the command key here";
#endif
}

// Tooltips as the panel's tooltip window shows them over the panel: an engine control's with its
// options, and a rack knob's with its module's name and the sweep hint.
TEST_F (TooltipPanel, TooltipsShownOverThePanel)
{
    LookAndFeel look;
    for (const auto* id : { "align", "rackSlot_m0" })
    {
        // A new window is made for each ID so that each snapshot shows one tooltip. displayTip
        // shows the tip at once, so the delay matters only for hover.
        juce::TooltipWindow tipWindow (face.get(), Face::kTooltipDelayMs);
        tipWindow.setLookAndFeel (&look);
        auto* widget = face->widgetFor (id);
        tipWindow.displayTip (widget->getScreenBounds().getCentre(), tooltipOf (widget));
        ASSERT_TRUE (tipWindow.isVisible()) << id;
        // The tip window must fit inside the face so that it is not clipped at the panel's edge.
        EXPECT_TRUE (face->getLocalBounds().contains (tipWindow.getBounds())) << id;

        saveForViewing (face->createComponentSnapshot (face->getLocalBounds()), juce::String ("tooltip-") + id, 1);
        // The look is detached while the window still exists, because `look` outlives each window
        // only for the length of the loop.
        tipWindow.setLookAndFeel (nullptr);
    }
}
} // namespace twv::test
