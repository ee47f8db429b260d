/*
 * Turns the live component hierarchy into JSON and a picture for the harness. describe walks a
 * component and its children depth first, recording class, bounds, flags and the readable state of
 * the widget types it knows. dump wraps the editor's tree with its size, the focused component,
 * every other visible desktop window and the caller's extra properties. screenPicture draws
 * snapshots of the visible windows onto one canvas at their screen positions, and write saves tree
 * and picture side by side under one name. Class names come from RTTI demangled through cxxabi.h,
 * which is what class-based matching relies on.
 */
#include "ComponentTree.h"

#include "TooltipRecorder.h"

#include "editor/panel/Face.h"
#include "editor/window/TWVEditor.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace twv::harness
{
juce::String ComponentTree::className (const juce::Component& component)
{
    const auto* mangled = typeid (component).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is held with std::free as the
    // deleter. A status other than 0 falls back to the mangled name.
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                        std::free);
    return status == 0 && demangled != nullptr ? juce::String (demangled.get()) : juce::String (mangled);
}

bool ComponentTree::isClass (const juce::String& written, const juce::String& name)
{
    // The "::" guard keeps "Rack" from matching "twv::BigRack" while still matching "twv::Rack".
    return written == name || written.endsWith ("::" + name);
}

namespace
{
juce::var boundsOf (juce::Rectangle<int> r)
{
    // Bounds go out as the array [x, y, width, height].
    juce::Array<juce::var> list { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    return list;
}

// Menu items say what they show only through their accessibility handler.
void describeMenuItem (juce::Component& component, juce::DynamicObject& node)
{
    // Only components whose class name contains PopupMenu are treated as menu items. Those whose
    // handler has the ignored role get no text, tick or submenu keys.
    if (! ComponentTree::className (component).contains ("PopupMenu"))
        return;
    if (auto* handler = component.getAccessibilityHandler())
    {
        if (handler->getRole() == juce::AccessibilityRole::ignored)
            return;
        node.setProperty ("text", handler->getTitle());
        const auto state = handler->getCurrentState();
        node.setProperty ("ticked", state.isChecked());
        node.setProperty ("submenu", state.isExpandable());
    }
}
} // namespace

juce::DynamicObject::Ptr ComponentTree::describe (juce::Component& component, juce::Component* root,
                                                  const TooltipRecorder* tooltips)
{
    juce::DynamicObject::Ptr node = new juce::DynamicObject();
    node->setProperty ("class", className (component));
    if (component.getComponentID().isNotEmpty())
        node->setProperty ("componentId", component.getComponentID());
    // These named properties are copied only when present, so an absent one leaves no key in the
    // JSON.
    for (const auto* property : { "twvid", "twvscale", "twvpadPx", "twvlegend", "twvsweep" })
        if (component.getProperties().contains (property))
            node->setProperty (property, component.getProperties()[property]);
    // With a root the bounds are in the root's coordinates. With null they are screen bounds,
    // which is how dump describes windows other than the editor.
    const auto bounds = root != nullptr ? root->getLocalArea (&component, component.getLocalBounds())
                                        : component.getScreenBounds();
    node->setProperty ("bounds", boundsOf (bounds));
    node->setProperty ("visible", component.isVisible());
    node->setProperty ("showing", component.isShowing());
    node->setProperty ("enabled", component.isEnabled());

    // The type checks are independent, so a component of several of these types gets each one's
    // keys, and a later "text" overwrites an earlier one.
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        node->setProperty ("text", label->getText());
    if (auto* button = dynamic_cast<juce::Button*> (&component))
    {
        node->setProperty ("toggle", button->getToggleState());
        // A button with empty text sets no "text" key.
        if (button->getButtonText().isNotEmpty())
            node->setProperty ("text", button->getButtonText());
    }
    if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        node->setProperty ("value", slider->getValue());
    if (auto* rocker = dynamic_cast<twv::Rocker*> (&component))
        node->setProperty ("position", rocker->getPosition());
    if (auto* glass = dynamic_cast<twv::GlassText*> (&component))
    {
        node->setProperty ("title", glass->title);
        node->setProperty ("text", glass->value);
        node->setProperty ("subtext", glass->subtext);
    }
    if (auto* readout = dynamic_cast<twv::Readout*> (&component))
    {
        node->setProperty ("text", readout->value);
        node->setProperty ("unit", readout->unit);
        node->setProperty ("mode", readout->mode);
    }
    if (auto* preset = dynamic_cast<twv::PresetGlass*> (&component))
    {
        node->setProperty ("text", preset->name);
        node->setProperty ("tag", preset->tag);
    }
    if (auto* notice = dynamic_cast<twv::Notice*> (&component))
    {
        node->setProperty ("title", notice->title);
        node->setProperty ("text", notice->message);
    }
    if (auto* editor = dynamic_cast<juce::TextEditor*> (&component))
        node->setProperty ("length", editor->getTotalNumChars());
    if (auto* tip = dynamic_cast<juce::TooltipClient*> (&component))
        if (const auto text = tip->getTooltip(); text.isNotEmpty())
            node->setProperty ("tooltip", text);
    // A tooltip window's text is whatever the recorder last saw drawn, and it is empty while the
    // window is hidden.
    if (dynamic_cast<juce::TooltipWindow*> (&component) != nullptr && tooltips != nullptr)
        node->setProperty ("text", component.isVisible() ? tooltips->lastDrawn : juce::String());
    describeMenuItem (component, *node);

    juce::Array<juce::var> children;
    for (auto* child : component.getChildren())
        children.add (juce::var (describe (*child, root, tooltips).get()));
    if (! children.isEmpty())
        node->setProperty ("children", children);
    return node;
}

juce::var ComponentTree::dump (TWVEditor& editor, const TooltipRecorder* tooltips, const juce::NamedValueSet& extra)
{
    const auto tree = describe (editor, &editor, tooltips);
    tree->setProperty ("width", editor.getWidth());
    tree->setProperty ("height", editor.getHeight());
    // The lambda is called at once. It gives the focused component's class and ID, or an empty
    // string when nothing has focus.
    tree->setProperty ("focused", [] {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? className (*focused) + " " + focused->getComponentID() : juce::String();
    }());

    juce::Array<juce::var> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window != &editor && window->isVisible())
            windows.add (juce::var (describe (*window, nullptr, tooltips).get()));
    tree->setProperty ("windows", windows);

    for (const auto& [name, value] : extra)
        tree->setProperty (name, value);
    return juce::var (tree.get());
}

juce::Image ComponentTree::screenPicture()
{
    auto& desktop = juce::Desktop::getInstance();
    // Starting at 1 keeps the image at least 1 by 1 when no window is visible. The canvas starts
    // at the screen's corner, so a window at x 100 that is 400 wide makes it 500 wide.
    int right = 1, bottom = 1;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible())
            right = juce::jmax (right, window->getScreenBounds().getRight()),
            bottom = juce::jmax (bottom, window->getScreenBounds().getBottom());
    // The image is cleared, so any area not covered by a window stays black.
    juce::Image picture (juce::Image::RGB, right, bottom, true);
    juce::Graphics g (picture);
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible())
            g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f),
                           window->getScreenX(), window->getScreenY());
    return picture;
}

bool ComponentTree::write (const juce::File& folder, const juce::String& name, const juce::var& tree,
                           const juce::Image& picture)
{
    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
        return false;
    if (! folder.getChildFile (name + ".json").replaceWithText (juce::JSON::toString (tree)))
        return false;
    const auto png = folder.getChildFile (name + ".png");
    // The old PNG is deleted first because FileOutputStream writes at the end of an existing file.
    png.deleteFile();
    juce::FileOutputStream stream (png);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, stream);
}
} // namespace twv::harness
