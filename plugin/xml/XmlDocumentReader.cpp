#include "XmlDocumentReader.h"

#include <expat.h>

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace twv
{
namespace
{
// The product's deepest document is a state chunk: root, A/B session, stored side, parameter.
// Far deeper nesting is damage, and the tree's own walks (copying, freeing, the session checks)
// recurse once per level, so a document nested a million deep would exhaust the stack.
constexpr std::size_t kMaxElementDepth = 64;

struct OpenElement
{
    std::unique_ptr<juce::XmlElement> element;
    std::vector<std::unique_ptr<juce::XmlElement>> children;
};

// Receives expat's reports and builds the tree. Children are gathered per open element and
// attached when it closes: appending one by one would walk the sibling list every time.
class TreeBuilder
{
public:
    explicit TreeBuilder (XML_Parser parserToStop) : parser (parserToStop) {}

    void open (const XML_Char* name, const XML_Char** attributes)
    {
        if (hasEnded())
            return;
        flushText();
        if (openElements.size() >= kMaxElementDepth)
        {
            refuse();
            return;
        }
        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])),
                                   juce::String::fromUTF8 (attribute[1]));
        openElements.push_back ({ std::move (element), {} });
    }

    void close()
    {
        if (hasEnded() || openElements.empty())
            return;
        flushText();
        auto finished = std::move (openElements.back());
        openElements.pop_back();
        for (auto child = finished.children.rbegin(); child != finished.children.rend(); ++child)
            finished.element->prependChildElement (child->release());

        if (! openElements.empty())
        {
            openElements.back().children.push_back (std::move (finished.element));
            return;
        }
        // The root is complete; whatever follows it is not read.
        root = std::move (finished.element);
        XML_StopParser (parser, XML_FALSE);
    }

    void addText (const XML_Char* text, int length)
    {
        if (! hasEnded())
            pendingText.append (text, static_cast<std::size_t> (length));
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    std::unique_ptr<juce::XmlElement> takeRoot() { return refused ? nullptr : std::move (root); }

private:
    // A stopped parser may still deliver a report or two it had under way; they change nothing.
    bool hasEnded() const { return refused || root != nullptr; }

    // Like the framework's reader: a run of text between tags becomes a text element unless it
    // is white space only.
    void flushText()
    {
        const auto isBlank = pendingText.find_first_not_of (" \t\r\n") == std::string::npos;
        if (! isBlank && ! openElements.empty())
            openElements.back().children.emplace_back (juce::XmlElement::createTextElement (
                juce::String::fromUTF8 (pendingText.data(), static_cast<int> (pendingText.size()))));
        pendingText.clear();
    }

    XML_Parser parser;
    std::vector<OpenElement> openElements;
    std::unique_ptr<juce::XmlElement> root;
    std::string pendingText;
    bool refused = false;
};

TreeBuilder& builderOf (void* userData) { return *static_cast<TreeBuilder*> (userData); }

void XMLCALL onStartElement (void* userData, const XML_Char* name, const XML_Char** attributes)
{
    builderOf (userData).open (name, attributes);
}

void XMLCALL onEndElement (void* userData, const XML_Char*) { builderOf (userData).close(); }

void XMLCALL onCharacterData (void* userData, const XML_Char* text, int length)
{
    builderOf (userData).addText (text, length);
}

// A document type can name another file to read and declare entities that expand without
// bound; neither belongs in a preset or a session, so either ends the parse as damage.
void XMLCALL onDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    builderOf (userData).refuse();
}

void XMLCALL onEntityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*)
{
    builderOf (userData).refuse();
}

struct ParserDeleter
{
    void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
};
} // namespace

std::unique_ptr<juce::XmlElement> readXmlDocument (const char* utf8Text, std::size_t numBytes)
{
    if (utf8Text == nullptr || numBytes > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return nullptr;

    // Named here, the encoding overrides whatever the document declares.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
    if (parser == nullptr)
        return nullptr;

    TreeBuilder builder (parser.get());
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), onStartElement, onEndElement);
    XML_SetCharacterDataHandler (parser.get(), onCharacterData);
    XML_SetStartDoctypeDeclHandler (parser.get(), onDoctype);
    XML_SetEntityDeclHandler (parser.get(), onEntityDeclaration);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto status = XML_Parse (parser.get(), utf8Text, static_cast<int> (numBytes), XML_TRUE);
    // A parse stopped by the builder ends in an error too: either the root was complete, or it refused.
    if (status != XML_STATUS_OK && XML_GetErrorCode (parser.get()) != XML_ERROR_ABORTED)
        return nullptr;
    return builder.takeRoot();
}
} // namespace twv
