/*
 * Turns a JSON factory list into a Book, and one entry into a complete parameter document. parse
 * reads the categories and presets and then builds the menu order; book() parses the embedded
 * resource once, when the build carries one. stateXml walks the processor's ranged parameters and
 * converts each listed value through normalisedValueFor, which falls back to the default or
 * clamps, and reports through a callback. The document holds each value in the parameter's own
 * units, not normalised.
 */
#include "FactoryPresetData.h"

#include "plugin/MidiLearnManager.h"

#if __has_include(<BinaryData.h>)
 #include <BinaryData.h>
 // Set only when the build's binary resources exist; otherwise loadEmbeddedBook returns an empty
 // book.
 #define TWV_FACTORY_LIST_EMBEDDED 1
#else
 #define TWV_FACTORY_LIST_EMBEDDED 0
#endif

#include <cmath>

namespace
{
// The embedded list's resource name (the file resources/factory.json).
constexpr const char* kFactoryListResource = "factory_json";

// A number this close outside a parameter's range is rounding in the list, not a mistake.
constexpr float kRangeTolerance = 0.0001f;

// Longest display text compared when a stepped parameter is given as text.
constexpr int kMaxDisplayTextLength = 64;

const juce::Identifier kCategoriesKey { "categories" };
const juce::Identifier kPresetsKey { "presets" };
const juce::Identifier kNameKey { "name" };
const juce::Identifier kCategoryKey { "category" };
const juce::Identifier kParamsKey { "params" };

// Wraps the value's text in double quotes for problem messages; quotes inside the text are left as
// they are.
juce::String quoted (const juce::var& value)
{
    return "\"" + value.toString() + "\"";
}

// The normalised setting an entry's value gives a parameter; reports what does not fit.
float normalisedValueFor (const juce::RangedAudioParameter& parameter, const juce::var& value,
                          const std::function<void (const juce::String&)>& report)
{
    const auto& id = parameter.paramID;
    // The default in normalised form, returned whenever a value cannot be placed.
    const auto fallback = parameter.getDefaultValue();

    // Choices are tested first, so their value is always matched by name: a number 2 becomes the
    // text "2" and fits only a choice named exactly that.
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        const auto index = choice->choices.indexOf (value.toString());
        if (index < 0)
        {
            report (id + " has no choice " + quoted (value));
            return fallback;
        }
        return parameter.convertTo0to1 (static_cast<float> (index));
    }

    // Switches take the value's truth and never report a problem.
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return static_cast<bool> (value) ? 1.0f : 0.0f;

    const auto& range = parameter.getNormalisableRange();

    if (value.isString())
    {
        // Stepped parameters shown as text (the note divisions) are written by their display text.
        const auto first = juce::roundToInt (range.start);
        const auto last = juce::roundToInt (range.end);
        // Tries each whole number from the rounded start to the rounded end and compares its
        // display text. A range of 0 to 7 tries eight settings; fractional settings in between are
        // never tried.
        for (int n = first; n <= last; ++n)
        {
            const auto normalised = parameter.convertTo0to1 (static_cast<float> (n));
            if (parameter.getText (normalised, kMaxDisplayTextLength) == value.toString())
                return normalised;
        }
        report (id + " has no setting " + quoted (value));
        return fallback;
    }

    // An absent, object or array value has no number to clamp, so it is reported and falls back.
    if (value.isVoid() || value.isUndefined() || value.isObject() || value.isArray())
    {
        report (id + " has no setting " + quoted (value));
        return fallback;
    }

    const auto x = static_cast<float> (value);
    if (! std::isfinite (x))
    {
        // Clamping cannot place a value that is not a number anywhere sensible.
        report (id + " = " + juce::String (x) + " is out of range");
        return fallback;
    }
    // On a range of 0 to 1, the value 1.00005 passes without a report and clamps to 1. The value
    // 1.5 is reported, yet it is still clamped to 1 rather than replaced by the default.
    if (x < range.start - kRangeTolerance || x > range.end + kRangeTolerance)
        report (id + " = " + juce::String (x) + " is out of range");
    return parameter.convertTo0to1 (juce::jlimit (range.start, range.end, x));
}

FactoryPresetData::Book loadEmbeddedBook()
{
#if TWV_FACTORY_LIST_EMBEDDED
    int size = 0;
    // A null pointer or a zero size leaves the book empty instead of parsing nothing.
    if (const auto* data = BinaryData::getNamedResource (kFactoryListResource, size); data != nullptr && size > 0)
        return FactoryPresetData::parse (juce::String::fromUTF8 (data, size));
#endif
    return {};
}
} // namespace

const FactoryPresetData::Book& FactoryPresetData::book()
{
    // A function-local static, so the language builds it once, on the first call, even when
    // several threads call at once; later calls share it.
    static const Book embedded = loadEmbeddedBook();
    return embedded;
}

FactoryPresetData::Book FactoryPresetData::parse (const juce::String& json)
{
    Book result;
    // Malformed text parses to a void var, whose property lookups give empty values, so each step
    // below finds nothing to add.
    const auto root = juce::JSON::parse (json);

    // Each list is held in a local var, so the array it points into stays alive while it is read.
    const auto categoryList = root.getProperty (kCategoriesKey, {});
    if (const auto* categories = categoryList.getArray())
        for (const auto& category : *categories)
            result.categories.add (category.toString());

    const auto presetList = root.getProperty (kPresetsKey, {});
    if (const auto* presets = presetList.getArray())
    {
        for (const auto& preset : *presets)
        {
            Entry entry;
            entry.name = preset.getProperty (kNameKey, {}).toString();
            entry.category = preset.getProperty (kCategoryKey, {}).toString();
            const auto params = preset.getProperty (kParamsKey, {});
            // When params is not an object, the entry holds no values and every parameter takes
            // its default.
            if (auto* object = params.getDynamicObject())
                entry.params = object->getProperties();
            result.entries.add (std::move (entry));
        }
    }

    // Within each category, entries stay in list order. An entry whose category is not listed is
    // left out of order, and a category listed twice repeats its entries.
    for (const auto& category : result.categories)
        for (int index = 0; index < result.entries.size(); ++index)
            if (result.entries.getReference (index).category == category)
                result.order.push_back (index);

    return result;
}

std::unique_ptr<juce::XmlElement> FactoryPresetData::stateXml (const juce::AudioProcessor& processor,
                                                               const juce::Identifier& stateType,
                                                               const Entry& entry,
                                                               juce::StringArray* problems)
{
    const auto report = [&] (const juce::String& problem)
    {
        if (problems != nullptr)
            problems->add (entry.name + ": " + problem);
    };

    auto document = std::make_unique<juce::XmlElement> (stateType);
    juce::StringArray knownIds;

    for (auto* base : processor.getParameters())
    {
        // Parameters that are not ranged have no range to convert through, so they are left out of
        // the document.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter == nullptr)
            continue;

        const auto& id = parameter->paramID;
        knownIds.add (id);

        auto normalised = parameter->getDefaultValue();
        if (const auto* value = entry.params.getVarPointer (juce::Identifier (id)))
            normalised = normalisedValueFor (*parameter, *value, report);

        auto* child = document->createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        // convertFrom0to1 turns the normalised setting back into the parameter's own units, which
        // is the form each value attribute holds.
        child->setAttribute ("value", static_cast<double> (parameter->convertFrom0to1 (normalised)));
    }

    // Keys that name no parameter are reported only after the walk, because knownIds is complete
    // only then.
    for (const auto& property : entry.params)
        if (! knownIds.contains (property.name.toString()))
            report ("no parameter " + property.name.toString());

    document->createNewChildElement (MidiLearnManager::kMappingsTag);
    return document;
}

int FactoryPresetData::indexOfName (const Book& book, const juce::String& name)
{
    // A linear scan in list order, so when names repeat the earliest entry wins.
    for (int index = 0; index < book.entries.size(); ++index)
        if (book.entries.getReference (index).name == name)
            return index;
    return -1;
}
