/*
 * Converts between numbers and the items of a text list, where an item's number is its position
 * plus the first index. SetItems splits the list, and both conversions then work on the stored
 * items. Numbers without an item give the out-of-bounds text, while texts without an item are
 * parsed as integers.
 */
#include "datamodel/objects/CEnumToText.h"

#include "datamodel/objects/ParamValueType.h"

#include "foundation/core/TextUtilities.h"

#include <climits>
#include <cmath>

namespace Orvik::DataModel::Objects
{
namespace
{
std::string UpperCase(std::string text)
{
    CoreUtilities::ToUpper(text.data());
    return text;
}
} // namespace

CEnumToText::CEnumToText(const char* items, int firstIndex)
    : m_firstIndex(firstIndex), m_caseSensitive(false), m_outOfBoundsText("Out Of Bounds")
{
    SetItems(items, firstIndex);
}

void CEnumToText::SetItems(const char* items, int firstIndex)
{
    m_items.clear();
    m_firstIndex = firstIndex;
    if (items == nullptr || *items == '\0')
    {
        return;
    }
    const std::string list(items);
    std::string::size_type start = 0;
    // The text after the last separator is an item too, even when empty: "No;Yes" gives two items,
    // "A;" gives "A" and "".
    for (;;)
    {
        const std::string::size_type separator = list.find(';', start);
        if (separator == std::string::npos)
        {
            m_items.push_back(list.substr(start));
            break;
        }
        m_items.push_back(list.substr(start, separator - start));
        start = separator + 1;
    }
}

void CEnumToText::ValueToText(double value, char*& text) const
{
    // Rounds to the nearest integer, halves away from zero: 0.5 becomes 1, -0.4 becomes 0 and -0.5
    // becomes -1.
    const double rounded = std::trunc(value < 0.0 ? value - 0.5 : value + 0.5);
    // Values beyond the integer range (NaN included) have no item.
    const std::string* item = &m_outOfBoundsText;
    if (rounded >= INT_MIN && rounded <= INT_MAX)
    {
        // The subtraction is done in long long because a large value minus a negative first index
        // can exceed int.
        const long long i = static_cast<long long>(rounded) - m_firstIndex;
        if (i >= 0 && i < static_cast<long long>(m_items.size()))
        {
            item = &m_items[static_cast<std::size_t>(i)];
        }
    }
    text = CoreUtilities::DuplicateString(item->c_str());
}

bool CEnumToText::TextToValue(const char* text, double& value) const
{
    if (m_items.empty() || text == nullptr)
    {
        return ParseValueText(text, value, kParamTypeInteger);
    }
    const std::string wanted = m_caseSensitive ? std::string(text) : UpperCase(text);
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        if ((m_caseSensitive ? m_items[i] : UpperCase(m_items[i])) == wanted)
        {
            // With first index 10 and items "Off;On", the text "on" gives 10 + 1 = 11 while case
            // is ignored.
            value = static_cast<double>(m_firstIndex) + static_cast<double>(i);
            return true;
        }
    }
    return ParseValueText(text, value, kParamTypeInteger);
}

IParamValueToText* CEnumToText::Clone() const
{
    return new CEnumToText(*this);
}
} // namespace Orvik::DataModel::Objects
