// The panel's side of presets: the preset menu of the factory bank, the preset file menu, the
// save and load dialogs and the notices a failed save or load shows.

#include "editor/panel/Face.h"

#include "plugin/presets/PresetManager.h"

namespace twv
{
namespace
{
// The menu scale is the panel width over this design width, clamped to [1, 2]. For example, a
// width of 1500 gives 1.5, and a width of 750 gives 1.0.
constexpr float kMenuDesignWidth = 1000.0f;
constexpr float kMenuScaleMin = 1.0f;
constexpr float kMenuScaleMax = 2.0f;
constexpr int kSaveDialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int kLoadDialogFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
const juce::String kPresetPattern { "*.twvpreset" };
const juce::String kEllipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));
} // namespace

juce::PopupMenu::Options Face::menuOptions (juce::Component& target)
{
    // The scale is set on the shared look before the menu is built for display, so every item
    // draws at it.
    look.menuScale = juce::jlimit (kMenuScaleMin, kMenuScaleMax, static_cast<float> (getWidth()) / kMenuDesignWidth);
    return juce::PopupMenu::Options().withTargetComponent (&target);
}

void Face::showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (Face&, int)> picked)
{
    // openMenus counts the menus still awaiting a result. The callback lowers it again, but only
    // while the panel still exists.
    ++openMenus;
    menu.showMenuAsync (menuOptions (target),
                        [weak = weakSelf(), picked = std::move (picked)] (int id)
                        {
                            // If the panel was destroyed before the menu returned, the pick is
                            // dropped.
                            if (const auto self = weak.lock())
                            {
                                auto& face = **self;
                                --face.openMenus;
                                // The handler also receives 0 when the menu is dismissed, and each
                                // handler ignores that id.
                                picked (face, id);
                            }
                        });
}

juce::PopupMenu Face::buildPresetMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    if (presets != nullptr)
    {
        const auto names = presets->getFactoryPresetNames();
        const auto categories = presets->getFactoryPresetCategories();
        const auto current = presets->getCurrentFactoryPresetIndex();
        for (const auto& category : presets->getCategoryNames())
        {
            juce::PopupMenu submenu;
            submenu.setLookAndFeel (&look);
            auto holdsCurrent = false;
            // Presets are listed in factoryOrder. Each one goes into the submenu whose category
            // name matches its own exactly.
            for (const auto n : PresetManager::factoryOrder())
            {
                if (categories[n] != category)
                    continue;
                // The item id is the base plus the preset's index, which presetMenuPicked decodes.
                // The current preset is ticked.
                submenu.addItem (kFactoryPresetItemBase + n, names[n].toLowerCase(), true, n == current);
                holdsCurrent = holdsCurrent || n == current;
            }
            // A category submenu is ticked when it holds the current preset.
            menu.addSubMenu (category.toLowerCase(), submenu, true, nullptr, holdsCurrent);
        }
    }
    menu.addSeparator();
    menu.addItem (loadPresetItem, "load preset" + kEllipsis);
    menu.addItem (savePresetItem, "save preset" + kEllipsis);
    menu.addSeparator();
    menu.addItem (resetToDefaultItem, "reset to default");
    return menu;
}

juce::PopupMenu Face::buildPresetFileMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    menu.addItem (loadPresetItem, "load preset" + kEllipsis);
    menu.addItem (savePresetItem, "save preset" + kEllipsis);
    menu.addSeparator();
    menu.addItem (resetToDefaultItem, "reset to default");
    menu.addSeparator();
    // The updates item is greyed out when no callback is set.
    menu.addItem (checkForUpdatesItem, "check for updates" + kEllipsis, onCheckForUpdates != nullptr);
    return menu;
}

void Face::showPresetMenu()
{
    if (presets != nullptr)
        showMenu (buildPresetMenu(), presetGlass, [] (Face& face, int id) { face.presetMenuPicked (id); });
}

void Face::showPresetFileMenu()
{
    if (presets != nullptr)
        showMenu (buildPresetFileMenu(), presetMenuButton, [] (Face& face, int id) { face.presetMenuPicked (id); });
}

void Face::presetMenuPicked (int id)
{
    if (id <= 0 || presets == nullptr)
        return;
    switch (id)
    {
        case loadPresetItem: loadPresetAs(); return;
        case savePresetItem: savePresetAs(); return;
        case resetToDefaultItem: loadWithUndo ([this] { presets->loadDefaultPreset(); }); return;
        case checkForUpdatesItem:
            if (onCheckForUpdates)
                onCheckForUpdates();
            return;
        default: break;
    }
    // An id at or above the base loads that factory preset; for example, the base plus 3 loads
    // preset 3. A smaller id that matches no case does nothing.
    if (id >= kFactoryPresetItemBase)
        loadWithUndo ([this, id] { presets->loadFactoryPreset (id - kFactoryPresetItemBase); });
}

void Face::loadWithUndo (const std::function<void()>& load)
{
    if (presets == nullptr)
        return;
    // The checkpoint is taken before the load changes anything, and the screens are refreshed
    // afterwards to show the new preset.
    checkpointBeforePresetChange();
    load();
    updateScreens();
}

void Face::savePresetAs()
{
    if (presets == nullptr)
        return;
    // The folder is created first, so the dialog can open in it.
    PresetManager::ensurePresetFolder (PresetManager::defaultPresetFolder());
    launchChooser ({ true, kSaveDialogFlags, "save preset", kPresetPattern, presets->suggestedSaveFile() },
                   [this] (const juce::File& file) { savePresetFile (file); });
}

void Face::loadPresetAs()
{
    if (presets == nullptr)
        return;
    const auto defaultFolder = PresetManager::defaultPresetFolder();
    PresetManager::ensurePresetFolder (defaultFolder);
    const auto lastFolder = presets->getLastUsedFolder();
    // The last used folder is used only while it is still a directory; otherwise the dialog starts
    // in the default folder.
    launchChooser ({ false, kLoadDialogFlags, "load preset", kPresetPattern,
                     lastFolder.isDirectory() ? lastFolder : defaultFolder },
                   [this] (const juce::File& file) { loadPresetFile (file); });
}

// `done` acts on this panel, so it runs only while the panel still exists.
void Face::launchChooser (const ChooserRequest& request, ChooserDone done)
{
    // A cancelled dialog returns an empty File and is ignored, as is a pick that arrives after the
    // panel is gone.
    auto whenChosen = [weak = weakSelf(), done = std::move (done)] (const juce::File& file)
    {
        if (weak.lock() != nullptr && file != juce::File())
            done (file);
    };
    // When the chooseFile hook is set, it replaces the native dialog and receives the same request
    // and callback.
    if (chooseFile)
    {
        chooseFile (request, std::move (whenChosen));
        return;
    }
    // The chooser is kept in a member so it outlives this call while the async dialog is open.
    // Save and load have separate slots, and launching again replaces that slot's previous
    // chooser.
    auto& slot = request.forSaving ? saveChooser : loadChooser;
    slot = std::make_unique<juce::FileChooser> (request.title, request.initialFile, request.patterns, true, false,
                                                nullptr);
    slot->launchAsync (request.flags, [whenChosen = std::move (whenChosen)] (const juce::FileChooser& chooser)
                       { whenChosen (chooser.getResult()); });
}

void Face::savePresetFile (const juce::File& file)
{
    if (presets == nullptr || file == juce::File())
        return;
    // The preset extension is added to the chosen name. A failure shows a notice, and the screens
    // are refreshed either way.
    const auto result = presets->savePreset (PresetManager::withPresetExtension (file));
    if (result.failed())
        showNotice ("the preset was not saved", result.getErrorMessage());
    updateScreens();
}

void Face::loadPresetFile (const juce::File& file)
{
    if (presets == nullptr || file == juce::File())
        return;
    const auto cantLoad = "can't load " + file.getFileName();
    std::unique_ptr<juce::XmlElement> document;
    // The file is parsed once only to validate it. The parsed document is discarded, and an
    // invalid file changes nothing.
    if (const auto check = presets->readPresetFile (file, document); check.failed())
    {
        showNotice (cantLoad, check.getErrorMessage());
        return;
    }
    document.reset();

    // The checkpoint and the beforePresetFileLoad hook run only after the file has passed the
    // check.
    checkpointBeforePresetChange();
    if (beforePresetFileLoad)
        beforePresetFileLoad();
    // The file is read again here and may have changed since the check.
    if (const auto load = presets->loadPreset (file); load.failed())
        showNotice (cantLoad, load.getErrorMessage());
    updateScreens();
}

void Face::showNotice (const juce::String& title, const juce::String& message)
{
    notice.title = title;
    notice.message = message;
    notice.setVisible (true);
    // With the keyboard focus, so that Escape or Return closes it as a click does.
    notice.toFront (true);
    notice.repaint();
}
} // namespace twv
