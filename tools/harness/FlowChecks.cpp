/*
 * Finds nodes in a component tree dumped as JSON and checks a flow's wanted values or picture
 * pixels against them. findNode turns a target's prefix into a test for `matches` and walks the
 * tree depth-first through `search`. resolve uses findNode to read an "@target.property" reference
 * from the same tree. compare and comparePixel return an empty string when the check holds, else
 * the text that was found, for the failure report.
 */
#include "FlowChecks.h"

#include "ComponentTree.h"

#include <cstdlib>

namespace twv::harness
{
namespace
{
bool matches (const juce::var& node, const juce::String& target)
{
    if (target.startsWith ("class:"))
    {
        // Whether a class name fits is left entirely to ComponentTree::isClass.
        return ComponentTree::isClass (node["class"].toString(), target.fromFirstOccurrenceOf ("class:", false, false));
    }
    if (target.startsWith ("text:"))
        return node.hasProperty ("text") && node["text"].toString() == target.fromFirstOccurrenceOf ("text:", false, false);
    // A plain target matches either the component id or the twvid.
    return node["componentId"].toString() == target || node["twvid"].toString() == target;
}

// Preorder and depth-first: a node is tested before its children, and one child's whole subtree
// before the next child. The first hit wins, and a void var means nothing matched.
juce::var search (const juce::var& node, const juce::String& target)
{
    if (matches (node, target))
        return node;
    if (const auto* children = node["children"].getArray())
        for (const auto& child : *children)
            if (auto found = search (child, target); ! found.isVoid())
                return found;
    return {};
}
} // namespace

juce::var FlowChecks::findNode (const juce::var& tree, const juce::String& target)
{
    if (target == "editor")
        return tree;
    if (target.startsWith ("menu:"))
    {
        // A menu item is sought by its text, and only in the other windows, so an editor component
        // with the same text is never returned.
        const auto item = "text:" + target.fromFirstOccurrenceOf ("menu:", false, false);
        if (const auto* windows = tree["windows"].getArray())
            for (const auto& window : *windows)
                if (auto found = search (window, item); ! found.isVoid())
                    return found;
        return {};
    }
    // The editor's own properties are searched first, then each window in order, so a match in the
    // editor wins over one in a window.
    juce::DynamicObject::Ptr editorOnly = new juce::DynamicObject();
    if (auto* object = tree.getDynamicObject())
        for (const auto& [name, value] : object->getProperties())
            if (name.toString() != "windows")
                editorOnly->setProperty (name, value);
    if (auto found = search (juce::var (editorOnly.get()), target); ! found.isVoid())
        return found;
    if (const auto* windows = tree["windows"].getArray())
        for (const auto& window : *windows)
            if (auto found = search (window, target); ! found.isVoid())
                return found;
    return {};
}

juce::var FlowChecks::resolve (const juce::var& tree, const juce::String& value)
{
    if (! value.startsWith ("@"))
        return value;
    const auto reference = value.substring (1);
    // Splits at the last dot: "@a.b.c" gives target "a.b" and property "c". A missing node yields
    // a void var, so the property read is void too.
    const auto target = reference.upToLastOccurrenceOf (".", false, false);
    const auto property = reference.fromLastOccurrenceOf (".", false, false);
    return findNode (tree, target)[juce::Identifier (property)];
}

juce::String FlowChecks::compare (const juce::var& found, const juce::String& op, const juce::var& wanted)
{
    const auto text = found.isVoid() ? juce::String ("(nothing)") : juce::JSON::toString (found, true);
    // JSON gives back true and false as booleans and values as doubles; a flow writes them as
    // "true", "false" and "100".
    const auto asText = [] (const juce::var& v) -> juce::String
    {
        if (v.isBool())
            return static_cast<bool> (v) ? "true" : "false";
        if (v.isDouble() || v.isInt() || v.isInt64())
            return juce::String (static_cast<double> (v), 6, false).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        return v.isArray() || v.isObject() ? juce::JSON::toString (v, true) : v.toString();
    };
    const auto foundText = asText (found);
    // A wanted string is used verbatim: "100.0" does not equal a found 100, whose text is "100".
    const auto wantedText = wanted.isString() ? wanted.toString() : asText (wanted);
    const auto number = static_cast<double> (found), limit = wantedText.getDoubleValue();
    bool holds = false;
    // "==" and the numeric operators fail on a void result; "!=" and the text operators do not
    // exclude it.
    if (op == "==")
        holds = ! found.isVoid() && foundText == wantedText;
    else if (op == "!=")
        holds = foundText != wantedText;
    else if (op == "contains")
        holds = foundText.contains (wantedText);
    else if (op == "starts")
        holds = foundText.startsWith (wantedText);
    else if (op == "ends")
        holds = foundText.endsWith (wantedText);
    else if (op == "<")
        holds = ! found.isVoid() && number < limit;
    else if (op == "<=")
        holds = ! found.isVoid() && number <= limit;
    else if (op == ">")
        holds = ! found.isVoid() && number > limit;
    else if (op == ">=")
        holds = ! found.isVoid() && number >= limit;
    else
        return "an unknown comparison " + op;
    return holds ? juce::String() : text;
}

juce::String FlowChecks::comparePixel (const juce::Image& picture, juce::Point<int> at, const juce::String& op,
                                       const juce::String& colour, int tolerance)
{
    if (! picture.isValid() || ! picture.getBounds().contains (at))
        return "no pixel there";
    // Adds an opaque alpha to "#RRGGBB" so the hex parses as ARGB.
    const auto wanted = juce::Colour::fromString ("ff" + colour.trimCharactersAtStart ("#"));
    const auto found = picture.getPixelAt (at.x, at.y);
    // Alpha is not compared. With a tolerance of 4, a found red of 200 against a wanted 203 still
    // counts as near.
    const auto near = std::abs (found.getRed() - wanted.getRed()) <= tolerance
                      && std::abs (found.getGreen() - wanted.getGreen()) <= tolerance
                      && std::abs (found.getBlue() - wanted.getBlue()) <= tolerance;
    // Every operator other than "!=" is treated as a match request.
    const auto holds = op == "!=" ? ! near : near;
    return holds ? juce::String() : "#" + found.toDisplayString (false);
}
} // namespace twv::harness
