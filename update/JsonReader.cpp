#include "update/JsonReader.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

namespace ostrel::update
{
namespace
{
    using Json = nlohmann::json;

    // JUCE's parser keeps an integer whose size is below 2^31 as an int, anything larger as
    // 64 bits; the same document gives the same kinds of value here.
    constexpr juce::int64 kLargestIntMagnitude = std::numeric_limits<int>::max();

    juce::var integerValue (juce::int64 value)
    {
        const bool fitsInt = value >= -kLargestIntMagnitude && value <= kLargestIntMagnitude;
        return fitsInt ? juce::var (static_cast<int> (value)) : juce::var (value);
    }

    // Builds the values as the parser reports them, with an explicit stack of open objects and
    // arrays. Every callback answers false to stop the parser at the first thing refused, so a
    // list beyond a bound costs no more than reading it up to that bound.
    class ValueBuilder
    {
    public:
        juce::var takeRoot() { return std::move (root); }

        bool null() { return add (juce::var()); }
        bool boolean (bool value) { return add (juce::var (value)); }
        bool number_integer (Json::number_integer_t value) { return add (integerValue (value)); }

        bool number_unsigned (Json::number_unsigned_t value)
        {
            if (value <= static_cast<Json::number_unsigned_t> (std::numeric_limits<juce::int64>::max()))
                return add (integerValue (static_cast<juce::int64> (value)));
            // Beyond 64-bit integers JUCE's parser overflows; a double keeps the size's magnitude.
            return add (juce::var (static_cast<double> (value)));
        }

        bool number_float (Json::number_float_t value, const Json::string_t&) { return add (juce::var (value)); }

        bool string (Json::string_t& text)
        {
            if (text.find ('\0') != std::string::npos)
                return false;
            return add (juce::var (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()))));
        }

        bool binary (Json::binary_t&) { return false; }

        bool start_object (std::size_t) { return push (juce::var (new juce::DynamicObject())); }

        bool key (Json::string_t& text)
        {
            if (text.empty() || text.find ('\0') != std::string::npos)
                return false;
            if (open.empty() || ++open.back().members > kMaxJsonObjectMembers)
                return false;
            pendingKey = juce::Identifier (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
            return true;
        }

        bool end_object() { return pop(); }

        // The document itself must be an object.
        bool start_array (std::size_t) { return ! open.empty() && push (juce::var (juce::Array<juce::var>())); }

        bool end_array() { return pop(); }

        bool parse_error (std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    private:
        struct Open
        {
            juce::var container;
            int members = 0;
        };

        bool countValue() { return ++values <= kMaxJsonValues; }

        bool add (juce::var value)
        {
            if (open.empty() || ! countValue())
                return false;
            auto& container = open.back().container;
            if (auto* array = container.getArray())
                array->add (std::move (value));
            else
                container.getDynamicObject()->setProperty (pendingKey, std::move (value));
            return true;
        }

        bool push (juce::var container)
        {
            if (static_cast<int> (open.size()) >= kMaxJsonNesting)
                return false;
            if (open.empty())
            {
                if (! countValue())
                    return false;
                root = container;
            }
            else if (! add (container))
                return false;
            open.push_back ({ std::move (container) });
            return true;
        }

        bool pop()
        {
            if (open.empty())
                return false;
            open.pop_back();
            return true;
        }

        juce::var root;
        std::vector<Open> open;
        juce::Identifier pendingKey;
        int values = 0;
    };
} // namespace

juce::var parseJsonObject (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    const auto* end = utf8 + text.getNumBytesAsUTF8();

    ValueBuilder builder;
    // Not strict: as with JUCE's parser, what follows the first value is not read.
    constexpr bool kStrict = false;
    if (! Json::sax_parse (utf8, end, &builder, Json::input_format_t::json, kStrict))
        return {};

    auto root = builder.takeRoot();
    return root.isObject() ? root : juce::var();
}
} // namespace ostrel::update
