/*
 * Checks twv::readXmlDocument, which turns a byte range into a juce::XmlElement tree or returns
 * null. Each accepted case is written out again through the framework on one line without a
 * declaration, so the comparison ignores the input's line breaks and indentation. Accepted
 * documents must give the same tree the framework would build. Damaged text, document type
 * declarations, undeclared entities, bad UTF-8, zero bytes and nesting past 64 levels must all
 * give null. The large inputs check that very deep and very wide documents are handled in one
 * linear pass.
 */
#include "plugin/xml/XmlDocumentReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Passes the string's bytes and length rather than a terminated C string, so an embedded zero byte
// reaches the reader.
std::unique_ptr<juce::XmlElement> read (const std::string& text)
{
    return twv::readXmlDocument (text.data(), text.size());
}

// The tree as the framework writes it on one line, without a declaration.
juce::String written (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

TEST (XmlDocumentReader, BuildsTheTreeTheFrameworkWouldBuild)
{
    // Each case pairs an input with the one-line serialisation expected from the accepted tree;
    // SCOPED_TRACE labels any failure with the case name.
    struct Case
    {
        const char* name;
        std::string text;
        const char* tree;
    };
    const Case cases[] = {
        { "as the framework writes a preset",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PARAMETERS product=\"Tidewend\" presetIndex=\"-1\">\n"
          "  <PARAM id=\"mix\" value=\"42.0\"/>\n  <MIDI_MAPPINGS/>\n</PARAMETERS>\n",
          "<PARAMETERS product=\"Tidewend\" presetIndex=\"-1\"><PARAM id=\"mix\" value=\"42.0\"/><MIDI_MAPPINGS/></PARAMETERS>" },
        { "attributes keep their order", "<A z=\"1\" a=\"2\" m=\"3\"/>", "<A z=\"1\" a=\"2\" m=\"3\"/>" },
        { "references and character data", "<A v=\"&lt;&amp;&#x41;&#66;&quot;\">x &amp; y<![CDATA[<raw>]]></A>",
          "<A v=\"&lt;&amp;AB&quot;\">x &amp; y&lt;raw&gt;</A>" },
        { "comments and instructions are skipped", "<!-- saved --><A><?note keep?><!-- inner --><B/></A><!-- after -->",
          "<A><B/></A>" },
        { "white space alone makes no text", "<A>\n  <B/>\n\t</A>", "<A><B/></A>" },
        { "a byte-order mark", "\xef\xbb\xbf<A b=\"1\"/>", "<A b=\"1\"/>" },
        // Followed, the two bytes of the accented letter would be read as two letters.
        { "a declared encoding is not followed", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A b=\"caf\xc3\xa9\"/>",
          "<A b=\"caf&#233;\"/>" },
        { "what follows the root is not read", "<A/>\n<B/><<junk", "<A/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto xml = read (c.text);
        // A rejected case ends the test here, so the next line never dereferences a null tree.
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (written (*xml), juce::String::fromUTF8 (c.tree));
    }
}

TEST (XmlDocumentReader, RefusesDamageAndDeclarations)
{
    // Nests 65 A elements, one more than NestingAsDeepAsAllowedIsRead accepts, so 64 levels is the
    // deepest nesting that is read.
    const std::string deep = [] {
        std::string text;
        for (int i = 0; i < 65; ++i)
            text += "<A>";
        for (int i = 0; i < 65; ++i)
            text += "</A>";
        return text;
    }();

    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "nothing", "" },
        { "a declaration alone", "<?xml version=\"1.0\"?>" },
        { "text alone", "hello" },
        { "a root left open", "<A><B/>" },
        { "tags that do not match", "<A><B></A></B>" },
        { "an attribute without quotes", "<A b=1/>" },
        { "an attribute given twice", "<A b=\"1\" b=\"2\"/>" },
        { "an entity nobody declared", "<A>&unknown;</A>" },
        { "a document type naming a file", "<!DOCTYPE A SYSTEM \"file:///etc/passwd\"><A/>" },
        { "a document type declaring entities",
          "<!DOCTYPE A [<!ENTITY e \"xx\"><!ENTITY f \"&e;&e;&e;\">]><A>&f;</A>" },
        { "a stray continuation byte", "<A b=\"\x80\"/>" },
        { "an overlong form", "<A b=\"\xc0\xaf\"/>" },
        { "a zero byte", std::string ("<A>\0</A>", 8) },
        { "a declaration inside the root", "<A><?xml version=\"1.0\"?><B/></A>" },
        { "an instruction inside a tag", "<A><B id= R<?x?>></B></A>" },
        { "nested deeper than any document of ours", deep },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (read (c.text), nullptr);
    }
    // A null pointer with a nonzero length must be refused, not read.
    EXPECT_EQ (twv::readXmlDocument (nullptr, 4), nullptr);
}

TEST (XmlDocumentReader, NestingAsDeepAsAllowedIsRead)
{
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += "<A>";
    for (int i = 0; i < 64; ++i)
        text += "</A>";
    EXPECT_NE (read (text), nullptr);
}

// Large damaged or flat documents must cost time in proportion to their length: a million levels
// of nesting would overflow the stack of any recursive walk, and a long list of siblings appended
// one by one would take quadratic time.
TEST (XmlDocumentReader, LargeDocumentsAreReadInOnePass)
{
    constexpr int kLevels = 1000000;
    std::string deep;
    for (int i = 0; i < kLevels; ++i)
        deep += "<A>";
    // A million open tags and no closing tags make a damaged document far deeper than 64 levels.
    // It must be refused without one recursion per level.
    EXPECT_EQ (read (deep), nullptr);

    constexpr int kSiblings = 200000;
    std::string flat = "<A>";
    for (int i = 0; i < kSiblings; ++i)
        flat += "<P v=\"" + std::to_string (i) + "\"/>";
    flat += "</A>";
    const auto xml = read (flat);
    ASSERT_NE (xml, nullptr);
    // All 200000 siblings are kept in order, so the last one, index 199999, carries a v equal to
    // its index.
    EXPECT_EQ (xml->getNumChildElements(), kSiblings);
    EXPECT_EQ (xml->getChildElement (kSiblings - 1)->getIntAttribute ("v"), kSiblings - 1);
}
} // namespace
