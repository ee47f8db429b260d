// Text from the update server is read by a parser that keeps its own stack, so no quoting trick
// can make it (or JUCE's recursive parser behind it) descend without bound.

#include "update/JsonReader.h"
#include "update/ManifestReader.h"

#include "update/SignedLists.h"

#include <gtest/gtest.h>

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
juce::String nestedArrays (int levels)
{
    return juce::String::repeatedString ("[", levels) + juce::String::repeatedString ("]", levels);
}

juce::String nestedObjects (int levels)
{
    return juce::String::repeatedString ("{\"k\":", levels - 1) + "{}" + juce::String::repeatedString ("}", levels - 1);
}

// An object of that many distinct keys, each with the value 0.
juce::String wideObject (int members)
{
    juce::StringArray items;
    for (int i = 0; i < members; ++i)
        items.add ("\"k" + juce::String (i) + "\":0");
    return "{" + items.joinIntoString (",") + "}";
}

// An array of that many zeros (at least one).
juce::String wideArray (int members)
{
    return "[0" + juce::String::repeatedString (",0", members - 1) + "]";
}

// The value's kind and contents, with the kind of every number, so that an int read as a
// 64-bit value or a double shows.
juce::String describe (const juce::var& value)
{
    if (value.isVoid())
        return "null";
    if (value.isBool())
        return value ? "true" : "false";
    if (value.isInt())
        return "int " + value.toString();
    if (value.isInt64())
        return "int64 " + value.toString();
    if (value.isDouble())
        return "double " + value.toString();
    if (value.isString())
        return "'" + value.toString() + "'";
    if (const auto* array = value.getArray())
    {
        juce::StringArray items;
        for (const auto& item : *array)
            items.add (describe (item));
        return "[" + items.joinIntoString (", ") + "]";
    }
    if (auto* object = value.getDynamicObject())
    {
        juce::StringArray items;
        for (const auto& property : object->getProperties())
            items.add (property.name.toString() + ": " + describe (property.value));
        return "{" + items.joinIntoString (", ") + "}";
    }
    return "?";
}

TEST (JsonReader, GivesTheValuesJucesParserGivesForStandardJson)
{
    const char* documents[] = {
        R"({})",
        R"(  {"a":1} trailing text is not read)",
        R"({"int":2147483647,"big":2147483648,"negative":-2147483647,"low":-2147483648,"size":4294967296,"zero":0})",
        R"({"fraction":1.5,"exponent":1e3,"negativeFraction":-0.25,"large":12345678901234567})",
        R"({"t":true,"f":false,"n":null,"list":[1,"x",{},[]],"nested":{"a":{"b":[{"c":"d"}]}}})",
        R"({"text":"caf\u00e9 \"quoted\" \\ \/ \n\t","utf8":"€ ♪"})",
        R"({"dup":1,"other":2,"dup":3})",
    };
    for (const auto* document : documents)
    {
        const auto text = juce::String::fromUTF8 (document);
        EXPECT_EQ (describe (parseJsonObject (text)), describe (juce::JSON::parse (text))) << document;
    }
}

TEST (JsonReader, AnythingButAStandardJsonObjectGivesNothing)
{
    const juce::String documents[] = {
        "", "   ", "[1]", "\"text\"", "5", "null", "{", "{\"a\":1", "{\"a\":1,}", "{'a':1}", "{a:1}",
        "{\"a\":'b'}", "{\"a\":\"\\'\"}", "{\"\":1}", "{\"a\":\"\\u0000\"}", "{\"a\\u0000\":1}", "{\"a\":01}",
        "{\"a\":- 1}", "{\"a\":\"\\ud800\"}", "{\"a\" : 1 /* note */}",
    };
    for (const auto& document : documents)
        EXPECT_TRUE (parseJsonObject (document).isVoid()) << document;
}

// Beside standard JSON the reader takes one UTF-8 byte-order mark before the object, as a text
// editor may save one, and leaves what follows the object unread (the first table).
TEST (JsonReader, SkipsOneByteOrderMarkBeforeTheObject)
{
    EXPECT_TRUE (parseJsonObject (juce::String::fromUTF8 ("\xef\xbb\xbf{\"a\":1}")).isObject());
    EXPECT_TRUE (parseJsonObject (juce::String::fromUTF8 ("\xef\xbb\xbf\xef\xbb\xbf{\"a\":1}")).isVoid());
    EXPECT_TRUE (parseJsonObject (juce::String::fromUTF8 ("{\"a\":1}\xef\xbb\xbf")).isObject());
}

// Where the nesting stops: the document's own object is the first level.
TEST (JsonReader, NestingStopsAtItsLimit)
{
    const auto within = [] (const juce::String& inner) { return "{\"x\":" + inner + "}"; };
    EXPECT_TRUE (parseJsonObject (within (nestedArrays (kMaxJsonNesting - 1))).isObject());
    EXPECT_TRUE (parseJsonObject (within (nestedObjects (kMaxJsonNesting - 1))).isObject());
    EXPECT_TRUE (parseJsonObject (within (nestedArrays (kMaxJsonNesting))).isVoid());
    EXPECT_TRUE (parseJsonObject (within (nestedObjects (kMaxJsonNesting))).isVoid());
    EXPECT_TRUE (parseJsonObject (within (nestedArrays (100000))).isVoid());
}

// Where the bounds on members and values stop: the outer object is one value, and so is each
// member of an object or an array. A repeated key counts each time.
TEST (JsonReader, MembersAndValuesStopAtTheirLimits)
{
    EXPECT_TRUE (parseJsonObject (wideObject (kMaxJsonObjectMembers)).isObject());
    EXPECT_TRUE (parseJsonObject (wideObject (kMaxJsonObjectMembers + 1)).isVoid());
    const auto repeated = "{" + juce::String::repeatedString ("\"k\":0,", kMaxJsonObjectMembers) + "\"k\":0}";
    EXPECT_TRUE (parseJsonObject (repeated).isVoid());

    const auto withArray = [] (int members) { return "{\"x\":" + wideArray (members) + "}"; };
    EXPECT_TRUE (parseJsonObject (withArray (kMaxJsonValues - 2)).isObject());
    EXPECT_TRUE (parseJsonObject (withArray (kMaxJsonValues - 1)).isVoid());
}

// Each row is a value put into a list's envelope and into its signed payload, once among the
// other keys and once as the text's end. Quotes of either kind, escaped or not, must neither
// hide brackets from the nesting limit nor let anything but standard JSON through, and no list
// gets past the bounds on members and values.
class ListValues : public ::testing::Test
{
protected:
    struct Row
    {
        const char* label;
        juce::String value;
        bool accepted;
        bool endsTheText = false;
    };

    static std::vector<Row> rows()
    {
        const auto deep = nestedArrays (100000);
        return {
            { "single-quoted \" before deep arrays", "'\"',\"b\":" + deep, false },
            { "single-quoted \" alone", "'\"'", false },
            { "double-quoted ' before deep arrays", "\"'\",\"b\":" + deep, false },
            { "double-quoted ' alone", "\"'\"", true },
            { "escaped \" with brackets in the string", "\"\\\"[[{\"", true },
            { "escaped \" before deep arrays", "\"\\\"\",\"b\":" + deep, false },
            { "escaped ' (not JSON)", "\"\\'\"", false },
            { "escaped backslash before the closing quote, then deep arrays", "\"\\\\\",\"b\":" + deep, false },
            { "arrays at the limit", nestedArrays (kMaxJsonNesting - 1), true },
            { "arrays one beyond the limit", nestedArrays (kMaxJsonNesting), false },
            { "objects at the limit", nestedObjects (kMaxJsonNesting - 1), true },
            { "objects one beyond the limit", nestedObjects (kMaxJsonNesting), false },
            { "deep objects", nestedObjects (100000), false },
            { "unterminated double-quoted string at the end", "\"abc", false, true },
            { "unterminated single-quoted string at the end", "'abc", false, true },
            { "an object at the member limit", wideObject (kMaxJsonObjectMembers), true },
            { "an object one member beyond the limit", wideObject (kMaxJsonObjectMembers + 1), false },
            { "130000 distinct keys", wideObject (130000), false },
            { "an array of half the value limit", wideArray (kMaxJsonValues / 2), true },
            { "an array of as many values as the limit, beside the list's own", wideArray (kMaxJsonValues), false },
            { "an array of 500000 values", wideArray (500000), false },
        };
    }

    // The document with "x": value put in as its first key, or added as its end.
    static juce::String withValue (const juce::String& document, const Row& row)
    {
        if (row.endsTheText)
            return document.trimEnd().dropLastCharacters (1) + ",\"x\":" + row.value;
        return "{\"x\":" + row.value + "," + document.trimStart().substring (1);
    }

    SigningKey key;
    juce::String payload = payloadJson ("dl.ostrel.test", "TidewendPello", "1.0.2", "{}");
};

TEST_F (ListValues, InTheEnvelope)
{
    for (const auto& row : rows())
    {
        const auto opened = openManifest (withValue (signedList (key, payload), row), key.publicKey);
        if (row.accepted)
            EXPECT_EQ (opened.refusal, Refusal::none) << row.label << ": " << opened.message;
        else
        {
            EXPECT_EQ (opened.refusal, Refusal::notAManifest) << row.label;
            EXPECT_EQ (opened.message, "not a Ostrel update manifest") << row.label;
        }
    }
}

TEST_F (ListValues, InTheSignedPayload)
{
    for (const auto& row : rows())
    {
        const auto opened = openManifest (signedList (key, withValue (payload, row)), key.publicKey);
        if (row.accepted)
            EXPECT_EQ (opened.refusal, Refusal::none) << row.label << ": " << opened.message;
        else
        {
            EXPECT_EQ (opened.refusal, Refusal::badContent) << row.label;
            EXPECT_EQ (opened.message, "unknown update list schema") << row.label;
        }
    }
}
} // namespace
