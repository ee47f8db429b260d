// Rewrites the scale points of the LV2 description JUCE generates (dsp.ttl): JUCE writes the i-th
// of N points at i / (N - 1), but the parameter's port range is its own (0..N-1 for a choice), so a
// host would show the label of one choice at the value of another. Each point is put at
// minimum + i x (maximum - minimum) / (N - 1), the value the plug-in applies for that label. The
// rewrite depends only on the points' order, so running it twice changes nothing.
//
// Usage: twv_lv2_scale_points <dsp.ttl>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// JUCE ends every statement with " ." and an empty line.
constexpr const char* kStatementSeparator = "\n\n";
constexpr const char* kScalePoint = "lv2:scalePoint";
constexpr const char* kMinimum = "lv2:minimum";
constexpr const char* kMaximum = "lv2:maximum";
constexpr const char* kValue = "rdf:value";

std::optional<double> numberAfter (const std::string& statement, const std::string& key)
{
    const auto at = statement.find (key);
    if (at == std::string::npos)
        return std::nullopt;
    try
    {
        return std::stod (statement.substr (at + key.size()));
    }
    catch (...)
    {
        return std::nullopt;
    }
}

std::string formatValue (double value)
{
    if (value == std::round (value))
        return std::to_string (static_cast<long long> (std::llround (value)));
    std::ostringstream text;
    text.precision (9);
    text << value;
    return text.str();
}

// Puts the points of one parameter statement at their values; other statements pass unchanged.
std::string rewriteStatement (std::string statement)
{
    if (statement.find (kScalePoint) == std::string::npos)
        return statement;
    const auto minimum = numberAfter (statement, kMinimum);
    const auto maximum = numberAfter (statement, kMaximum);
    if (! minimum || ! maximum)
        return statement;

    std::vector<size_t> valueStarts;
    for (auto at = statement.find (kValue); at != std::string::npos; at = statement.find (kValue, at + 1))
        valueStarts.push_back (at + std::string (kValue).size());
    if (valueStarts.size() < 2)
        return statement;

    const auto steps = static_cast<double> (valueStarts.size() - 1);
    // From the last point backwards, so earlier positions stay valid while the text changes length.
    for (size_t i = valueStarts.size(); i-- > 0;)
    {
        const auto numberStart = statement.find_first_not_of (" \t", valueStarts[i]);
        const auto numberEnd = statement.find_first_of (" \t;\n", numberStart);
        if (numberStart == std::string::npos || numberEnd == std::string::npos)
            return statement;
        const auto value = *minimum + static_cast<double> (i) * (*maximum - *minimum) / steps;
        statement.replace (numberStart, numberEnd - numberStart, formatValue (value));
    }
    return statement;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: twv_lv2_scale_points <dsp.ttl>\n";
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in (path, std::ios::binary);
    if (! in)
    {
        std::cerr << "can't read " << path << "\n";
        return 1;
    }
    std::stringstream whole;
    whole << in.rdbuf();
    const auto text = whole.str();
    in.close();

    std::string rewritten;
    rewritten.reserve (text.size());
    const std::string separator = kStatementSeparator;
    for (size_t start = 0; start < text.size();)
    {
        auto end = text.find (separator, start);
        end = end == std::string::npos ? text.size() : end + separator.size();
        rewritten += rewriteStatement (text.substr (start, end - start));
        start = end;
    }

    const auto temporary = path + ".tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << rewritten;
        if (! out)
        {
            std::cerr << "can't write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        std::cerr << "can't replace " << path << "\n";
        return 1;
    }
    return 0;
}
