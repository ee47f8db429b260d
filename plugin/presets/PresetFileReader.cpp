#include "PresetFileReader.h"

#include "plugin/state/ParameterXmlNames.h"
#include "BoundedFileRead.h"
#include "plugin/xml/XmlDocumentReader.h"

namespace twv
{
namespace
{
// The tag preset files of earlier versions were rooted in.
constexpr const char* kLegacyStateTag = "PARAMS";
constexpr const char* kProductAttribute = "product";

juce::String lowerProduct()
{
    return juce::String (PresetFileReader::kProduct).toLowerCase();
}

juce::String notOursMessage()
{
    return "this file is not a " + lowerProduct() + " preset.";
}

// The only "<!" constructs a preset may hold are comments and character data. Any other markup
// declaration (a document type, an entity) is refused: a document type can name another file
// for a parser to go and read.
bool holdsMarkupDeclaration (const juce::String& text)
{
    for (auto index = text.indexOf ("<!"); index >= 0; index = text.indexOf (index + 2, "<!"))
    {
        const auto rest = text.substring (index + 2, index + 9);
        if (! rest.startsWith ("--") && ! rest.startsWith ("[CDATA["))
            return true;
    }
    return false;
}

bool holdsKnownParameter (const juce::XmlElement& root, const PresetFileReader::ParameterTest& namesParameter)
{
    for (auto* child : root.getChildWithTagNameIterator (kParamTag))
        if (child->hasAttribute (kIdAttribute) && namesParameter (child->getStringAttribute (kIdAttribute)))
            return true;
    return false;
}
} // namespace

juce::String PresetFileReader::damagedMessage()
{
    return "this file is damaged or incomplete, so nothing was loaded.";
}

bool PresetFileReader::hasPresetExtension (const juce::File& file)
{
    return file != juce::File() && file.hasFileExtension (kExtension);
}

bool PresetFileReader::hasStateTag (const juce::XmlElement& document, const juce::Identifier& stateType)
{
    return document.hasTagName (stateType.toString()) || document.hasTagName (kLegacyStateTag);
}

juce::Result PresetFileReader::read (const juce::File& file, const juce::Identifier& stateType,
                                     const ParameterTest& namesParameter,
                                     std::unique_ptr<juce::XmlElement>& document)
{
    document.reset();

    if (! hasPresetExtension (file))
        return juce::Result::fail (lowerProduct() + " loads only its own presets, files ending in "
                                   + kExtension + ".");
    if (! file.existsAsFile())
        return juce::Result::fail ("the file is not there any more.");

    const auto tooLarge = juce::Result::fail ("this file is too large to be a preset.");
    if (file.getSize() > kMaxBytes)
        return tooLarge;

    juce::MemoryBlock bytes;
    switch (readRegularFile (file, kMaxBytes, bytes))
    {
        case BoundedReadOutcome::read:
            break;
        case BoundedReadOutcome::tooLarge:
            return tooLarge;
        case BoundedReadOutcome::notRegular:
        case BoundedReadOutcome::failed:
            return juce::Result::fail (damagedMessage());
    }

    return parse (bytes, stateType, namesParameter, document);
}

juce::Result PresetFileReader::parse (const juce::MemoryBlock& bytes, const juce::Identifier& stateType,
                                      const ParameterTest& namesParameter,
                                      std::unique_ptr<juce::XmlElement>& document)
{
    document.reset();

    // Decoded as the framework's file streams would (UTF-8, or UTF-16 with a byte-order mark).
    const auto text = juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize()));
    if (holdsMarkupDeclaration (text))
        return juce::Result::fail (damagedMessage());

    // Parsed from the text in memory, by the product's own reader: it has no file to resolve
    // names against and answers in time on any damage.
    auto root = readXmlDocument (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (root == nullptr)
        return juce::Result::fail (damagedMessage());

    const auto product = root->getStringAttribute (kProductAttribute);
    if (product.isEmpty() || ! hasStateTag (*root, stateType))
        return juce::Result::fail (notOursMessage());
    if (product != kProduct)
        return juce::Result::fail ("this is a preset for " + product.toLowerCase() + ", not " + lowerProduct() + ".");
    if (! holdsKnownParameter (*root, namesParameter))
        return juce::Result::fail ("this file holds no " + lowerProduct() + " settings, so nothing was loaded.");

    root->removeAttribute (kProductAttribute);
    document = std::move (root);
    return juce::Result::ok();
}
} // namespace twv
