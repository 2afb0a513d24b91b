/*
 * Reads skin attributes as text, flags and integers, and takes a mapping index from a property
 * identifier. The typed readers go through AttributeText, so an absent attribute acts like empty
 * text: false for a flag, none for an integer. Both number readers share ParseInt, which also
 * reports where it stopped; one insists that the whole text was used, the other ignores what
 * follows.
 */
#include "hosting/actions/ActionAttributes.h"

#include "foundation/containers/IConstNamedAttributes.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace Orvik::Audio::PluginHost
{
namespace
{
// The leading decimal number of [first, last), with an optional sign, and
// where it ends; none when there is no number or it does not fit an int.
std::optional<int> ParseInt(const char* first, const char* last, const char** end)
{
    // from_chars takes a minus but no plus, so a plus is stepped over, and only before a digit:
    // otherwise "+-5" would read as -5.
    if (last - first > 1 && *first == '+' && std::isdigit(static_cast<unsigned char>(first[1])) != 0)
    {
        ++first;
    }
    int value = 0;
    const auto [stop, error] = std::from_chars(first, last, value);
    *end = stop;
    // For a number too large, stop lies past its digits, so the error has to be tested as well.
    if (error != std::errc() || stop == first)
    {
        return std::nullopt;
    }
    return value;
}
} // namespace

std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* text = attributes.GetValue(name);
    return text != nullptr ? text : "";
}

bool AttributeFlag(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const std::string text = AttributeText(attributes, name);
    // The match is exact: "TRUE" and "yes" count as false.
    return text == "true" || text == "1";
}

std::optional<int> AttributeInteger(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const std::string text = AttributeText(attributes, name);
    if (text == "true")
    {
        return 1;
    }
    if (text == "false")
    {
        return 0;
    }
    const char* last = text.data() + text.size();
    const char* end = nullptr;
    const std::optional<int> value = ParseInt(text.data(), last, &end);
    // "12px" stops at the p and gives none. Empty text does reach the end, but its value is
    // already none.
    return end == last ? value : std::nullopt;
}

int MappingIndexFromPropertyId(std::string id)
{
    static constexpr std::string_view kPrefix = "dsp.input_property";
    // The search resumes where the cut was made, because the rest of the text has moved there.
    for (std::size_t at = id.find(kPrefix); at != std::string::npos; at = id.find(kPrefix, at))
    {
        id.erase(at, kPrefix.size());
    }
    const char* first = id.data();
    const char* last = first + id.size();
    // from_chars skips no blanks, so they are passed over here.
    while (first != last && std::isspace(static_cast<unsigned char>(*first)) != 0)
    {
        ++first;
    }
    const char* end = nullptr;
    return ParseInt(first, last, &end).value_or(-1);
}
} // namespace Orvik::Audio::PluginHost
