/*
 * Runs a line-based script against a live editor. The constructor installs fake browsers, warms up
 * and starts the audio feed, and opens the editor. run reads the script, and step dispatches each
 * line on its first word to an action, a shot or a check. Actions reach the editor through
 * synthetic peer input, and their effects arrive through the message loop, which settle runs for a
 * set time. A shot writes NAME.json and NAME.png to the output folder, and checks read those files
 * back by name, so a check refers to a shot taken on an earlier line.
 */
#include "Flow.h"

#include "ComponentTree.h"
#include "FlowChecks.h"
#include "PeerInput.h"

#include <iostream>

namespace twv::harness
{
namespace
{
// Silent blocks pass through the processor on this thread before the real-time feed starts and
// before the editor is opened.
constexpr int kWarmUpBlocks = 50;
// A user's pause between moving onto a menu item and clicking it: the menu highlights the item
// and opens its submenu, and ignores a release in its first quarter second.
constexpr int kMenuHoverMs = 150;
// Time for the message loop before a menu item is searched for, so a menu opened by the previous
// step can appear.
constexpr int kMenuSettleMs = 300;
// Message-loop time after a click or key, so the reactions are delivered before the next step.
constexpr int kClickSettleMs = 60;
// A new window is mapped and painted within this time.
constexpr int kFirstPaintMs = 10;
// After closing the editor the loop runs this long, so what the old one posted is delivered
// while the next one is built.
constexpr int kReopenSettleMs = 5;

juce::StringArray wordsOf (const juce::String& line)
{
    juce::StringArray words;
    // The quote character keeps a quoted phrase as one token, and unquoted strips the quotes. For
    // example, menu "Save As" gives the two words menu and Save As.
    words.addTokens (line, " \t", "\"");
    words.removeEmptyStrings();
    for (auto& word : words)
        word = word.unquoted();
    return words;
}

juce::Component* search (juce::Component& node, const juce::String& target)
{
    // A "class:" target matches by class name, so class:Rack finds a twv::Rack. Any other target
    // matches the component ID or the twvid property. The search is depth first, parent before
    // children, and returns the first match.
    if (target.startsWith ("class:"))
    {
        if (ComponentTree::isClass (ComponentTree::className (node), target.fromFirstOccurrenceOf ("class:", false, false)))
            return &node;
    }
    else if (node.getComponentID() == target || node.getProperties()["twvid"].toString() == target)
        return &node;
    for (auto* child : node.getChildren())
        if (auto* found = search (*child, target))
            return found;
    return nullptr;
}
} // namespace

Flow::Flow (const juce::File& scriptToRun, const juce::File& outputFolder) : script (scriptToRun), out (outputFolder)
{
    out.createDirectory();
    // The run's files folder is emptied at each start, so expect-file checks see only what this
    // run made.
    files.deleteRecursively();
    files.createDirectory();
    // The fake browsers go first on PATH before the editor exists, so any opener the process
    // starts afterwards finds them first.
    installFakeBrowsers();
    audio.setLevelDb (AudioFeed::kSilenceDb);
    audio.warmUp (kWarmUpBlocks);
    audio.start();
    openEditor();
}

Flow::~Flow()
{
    closeEditor();
    audio.stop();
}

// A browser started through the system's openers would leave a mark in the run's files: the
// flow for the help button checks that none does.
void Flow::installFakeBrowsers()
{
    const auto bin = out.getChildFile ("bin");
    bin.createDirectory();
    const auto mark = files.getChildFile ("browser-started");
    for (const auto* name : { "xdg-open", "sensible-browser", "x-www-browser", "firefox", "gnome-open", "kde-open" })
    {
        const auto fake = bin.getChildFile (name);
        // Each fake script appends its own name and its arguments as one line to the mark file.
        fake.replaceWithText ("#!/bin/sh\necho \"$0 $*\" >> '" + mark.getFullPathName() + "'\n");
        fake.setExecutePermission (true);
    }
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // setenv is POSIX. Prepending bin makes the fakes shadow any real program of the same name.
    setenv ("PATH", (bin.getFullPathName() + ":" + path).toRawUTF8(), 1);
}

void Flow::openEditor()
{
    // The result is kept only if it is a TWVEditor. Any other type leaves editor null, which run
    // reports as an error and later steps treat as a failure.
    editor.reset (dynamic_cast<TWVEditor*> (processor.createEditor()));
    if (editor == nullptr)
        return;
    editor->addToDesktop (0);
    editor->setVisible (true);
    // A window manager gives a newly mapped window the keyboard focus; the bare test display has
    // none, and its pointer-led focus would otherwise be taken from the window at the first click.
    settle (kFirstPaintMs);
    if (auto* peer = editor->getPeer())
        peer->grabFocus();

    auto& face = editor->getFace();
    // The face's browser and file-chooser hooks are replaced. Launched URLs are recorded for
    // shots, and a chooser never opens: its request is stored for the next shot, and its
    // completion waits for a choose step.
    face.launchBrowser = [this] (const juce::URL& url) { browserLaunches.add (url.toString (true)); };
    face.chooseFile = [this] (const Face::ChooserRequest& request, Face::ChooserDone done)
    {
        juce::DynamicObject::Ptr asked = new juce::DynamicObject();
        asked->setProperty ("forSaving", request.forSaving);
        asked->setProperty ("flags", request.flags);
        asked->setProperty ("title", request.title);
        asked->setProperty ("patterns", request.patterns);
        asked->setProperty ("initialFile", request.initialFile.getFullPathName());
        chooserRequest = juce::var (asked.get());
        pendingChoice = std::move (done);
    };
    // Tooltip windows inside the face draw through tooltipLook, the same object passed to dump, so
    // shots can report the tooltip text last drawn.
    for (auto* child : face.getChildren())
        if (auto* tips = dynamic_cast<juce::TooltipWindow*> (child))
            tips->setLookAndFeel (&tooltipLook);
}

void Flow::closeEditor()
{
    editor.reset();
}

void Flow::settle (int milliseconds)
{
    // Runs the message loop on this thread for the given time, delivering posted messages, timers
    // and window events. Steps use it in place of sleeping.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Component* Flow::findComponent (const juce::String& target) const
{
    return editor != nullptr ? search (*editor, target) : nullptr;
}

juce::Component* Flow::findMenuItem (const juce::String& text) const
{
    auto& desktop = juce::Desktop::getInstance();
    // Windows are searched from the last desktop index down, skipping the editor and hidden
    // windows. Only their direct children are matched, by accessibility title.
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr || window == editor.get() || ! window->isVisible())
            continue;
        for (auto* item : window->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item;
    }
    return nullptr;
}

// "TARGET" or "TARGET at X Y": the component and the point in it.
bool Flow::pointAt (const juce::StringArray& words, juce::Component*& target, juce::Point<int>& local) const
{
    target = findComponent (words[1]);
    if (target == nullptr)
        return false;
    // Without "at" the point is the centre. "click save at 4 6" presses at 4,6 in save's own
    // coordinates.
    local = target->getLocalBounds().getCentre();
    if (words[2] == "at")
        local = { words[3].getIntValue(), words[4].getIntValue() };
    return true;
}

juce::File Flow::fileFor (const juce::String& path) const
{
    // "out:NAME" is a file in the run's files folder. Any other path is relative to the script's
    // folder.
    if (path.startsWith ("out:"))
        return files.getChildFile (path.fromFirstOccurrenceOf ("out:", false, false));
    return script.getParentDirectory().getChildFile (path);
}

bool Flow::shot (const juce::String& name)
{
    if (editor == nullptr)
        return false;
    editor->getFace().tick();
    juce::NamedValueSet extra;
    extra.set ("browserLaunches", browserLaunches);
    extra.set ("chooser", chooserRequest);
    extra.set ("reopenings", reopenings);
    const auto picture = ComponentTree::screenPicture();
    const auto tree = ComponentTree::dump (*editor, &tooltipLook, extra);
    return ComponentTree::write (out, name, tree, picture);
}

bool Flow::check (const juce::StringArray& words, juce::String& failure) const
{
    // Returns true when the words are a check at all, leaving failure empty when the check passes
    // and false for anything that is not a check.
    const auto& kind = words[0];
    if (kind == "expect-file")
    {
        const auto exists = fileFor (words[1]).exists();
        // Any third word other than "exists" expects the file to be missing.
        if (exists != (words[2] == "exists"))
            failure = words[1] + (exists ? " exists" : " is missing");
        return true;
    }

    // Every other check reads the JSON written by the shot named in words[1].
    const auto tree = juce::JSON::parse (out.getChildFile (words[1] + ".json"));
    if (kind == "expect")
    {
        const auto node = FlowChecks::findNode (tree, words[2]);
        if (node.isVoid())
        {
            failure = "no " + words[2] + " in " + words[1];
            return true;
        }
        auto found = node;
        // words[3] is walked key by key. On an array, "size" gives its length and a number gives
        // an index; otherwise the key names a property. For example, children.0.text is the first
        // child's text.
        for (const auto& key : juce::StringArray::fromTokens (words[3], ".", ""))
        {
            if (const auto* list = found.getArray(); list != nullptr && key == "size")
                found = list->size();
            else if (list != nullptr && key.containsOnly ("0123456789"))
                found = (*list)[key.getIntValue()];
            else
                found = found[juce::Identifier (key)];
        }
        // words[4] is the comparison, and words[5] is passed through resolve with the same tree
        // before comparing.
        if (const auto wrong = FlowChecks::compare (found, words[4], FlowChecks::resolve (tree, words[5]));
            wrong.isNotEmpty())
            failure = words[2] + "." + words[3] + " is " + wrong;
        return true;
    }
    if (kind == "expect-none")
    {
        if (! FlowChecks::findNode (tree, words[2]).isVoid())
            failure = words[2] + " is in " + words[1];
        return true;
    }
    if (kind == "expect-pixel")
    {
        const auto picture = juce::ImageFileFormat::loadFrom (out.getChildFile (words[1] + ".png"));
        const juce::Point<int> at { words[2].getIntValue(), words[3].getIntValue() };
        // An optional seventh word is the colour tolerance, zero when absent.
        const auto tolerance = words.size() > 6 ? words[6].getIntValue() : 0;
        if (const auto wrong = FlowChecks::comparePixel (picture, at, words[4], words[5], tolerance); wrong.isNotEmpty())
            failure = "pixel " + words[2] + "," + words[3] + " is " + wrong;
        return true;
    }
    return false;
}

bool Flow::step (int line, const juce::StringArray& words)
{
    const auto& kind = words[0];
    if (kind == "audio")
    {
        audio.setLevelDb (words[1] == "silence" ? AudioFeed::kSilenceDb : words[1].getFloatValue());
        return true;
    }
    if (kind == "cc")
        return audio.sendController (words.size() > 3 ? words[3].getIntValue() : 1, words[1].getIntValue(),
                                     words[2].getIntValue());
    if (kind == "wait")
    {
        settle (words[1].getIntValue());
        return true;
    }
    if (kind == "hover" || kind == "click" || kind == "rightclick")
    {
        juce::Component* target = nullptr;
        juce::Point<int> local;
        if (! pointAt (words, target, local))
            return false;
        if (! PeerInput::moveTo (*target, local))
            return false;
        if (kind != "hover")
        {
            // When the press has removed the target, no release is sent and the mouse buttons are
            // cleared from the current modifiers, so later input does not see a button still held.
            PeerInput::press (*target, local, kind == "rightclick");
            // The press may have closed the window the target was in.
            if (auto* still = findComponent (words[1]))
                PeerInput::release (*still, local);
            else
                juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
            settle (kClickSettleMs);
        }
        return true;
    }
    if (kind == "menu")
    {
        settle (kMenuSettleMs);
        auto* item = findMenuItem (words[1]);
        if (item == nullptr)
            return false;
        const auto centre = item->getLocalBounds().getCentre();
        PeerInput::moveTo (*item, centre);
        settle (kMenuHoverMs);
        // SafePointer becomes null if the press deletes the item, for example when the menu
        // closes, so release goes only to an item that still exists.
        juce::Component::SafePointer<juce::Component> safe (item);
        PeerInput::press (*item, centre, false);
        if (safe != nullptr)
            PeerInput::release (*safe, centre);
        settle (kClickSettleMs);
        return true;
    }
    if (kind == "key")
    {
        // Whether a component used the key is for the checks to see, not the step.
        if (editor != nullptr)
            PeerInput::key (PeerInput::parseKey (words[1]), *editor);
        settle (kClickSettleMs);
        return editor != nullptr;
    }
    if (kind == "choose")
    {
        if (pendingChoice == nullptr)
            return false;
        // The completion is moved out and cleared before it is called, so a completion that opens
        // another chooser can store its new one without it being wiped.
        auto done = std::move (pendingChoice);
        pendingChoice = nullptr;
        done (fileFor (words[1]));
        return true;
    }
    if (kind == "reopen")
    {
        // Each reopening closes the editor, lets its posted messages run out, opens a new one and
        // counts itself in reopenings, which shots report.
        for (int i = 0; i < words[1].getIntValue(); ++i)
        {
            closeEditor();
            settle (kReopenSettleMs);
            openEditor();
            ++reopenings;
        }
        return editor != nullptr;
    }
    if (kind == "shot")
        return shot (words[1]);

    juce::String failure;
    // Anything else is tried as a check. A failed check prints its line and returns false, and a
    // word that is no check at all is an unknown step.
    if (check (words, failure))
    {
        if (failure.isNotEmpty())
            std::cerr << script.getFileName() << ":" << line << ": " << failure << std::endl;
        return failure.isEmpty();
    }
    std::cerr << script.getFileName() << ":" << line << ": unknown step " << kind << std::endl;
    return false;
}

int Flow::run()
{
    if (editor == nullptr)
    {
        std::cerr << "the processor made no editor" << std::endl;
        return 1;
    }
    juce::StringArray lines;
    lines.addLines (script.loadFileAsString());
    int failures = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        const auto words = wordsOf (line);
        // Blank lines give no words, and lines starting with # are comments.
        if (words.isEmpty() || line.startsWith ("#"))
            continue;
        const auto isCheck = words[0].startsWith ("expect");
        // A failed check is counted and the script goes on. Any other failed step prints the line
        // and ends the run with 1 at once.
        if (! step (i + 1, words))
        {
            ++failures;
            if (! isCheck)
            {
                std::cerr << script.getFileName() << ":" << i + 1 << ": the step could not be done: "
                          << lines[i].trim() << std::endl;
                return 1;
            }
        }
    }
    // The exit code is 0 only when every check passed.
    std::cout << script.getFileName() << ": " << (failures == 0 ? "passed" : juce::String (failures) + " checks failed")
              << std::endl;
    return failures == 0 ? 0 : 1;
}
} // namespace twv::harness
