/*
 * Turns a set of named attributes into a list of items that own copies of their texts, and writes
 * or reads one item as two strings. GetSortedItems fixes the order that gives each item its
 * position in the stored list, and DeSerialize changes an item only after both reads are done.
 */
#include "foundation/serialization/CNamedAttributeItem.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Orvik::Serialization
{
namespace
{
constexpr const char* kNameValue = "name";
constexpr const char* kValueValue = "value";
} // namespace

CNamedAttributeItem::CNamedAttributeItem(const char* name, const char* value)
    : m_name(name != nullptr ? name : ""),
      m_value(value != nullptr ? std::optional<std::string>(value) : std::nullopt)
{
}

std::vector<CNamedAttributeItem>
CNamedAttributeItem::GetSortedItems(const Containers::IConstNamedAttributes& attributes)
{
    std::vector<CNamedAttributeItem> items;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.GetValues());
    // Names and values come from two separate iterators advanced together, so the i-th name is
    // paired with the i-th value, and the shorter one ends the loop.
    for (names->Reset(), values->Reset(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
    {
        items.emplace_back(names->GetValue(), values->GetValue());
    }
    // strcmp compares the bytes as unsigned values, a shorter prefix first.
    std::stable_sort(items.begin(), items.end(),
                     [](const CNamedAttributeItem& left, const CNamedAttributeItem& right)
                     { return std::strcmp(left.GetName(), right.GetName()) < 0; });
    return items;
}

bool CNamedAttributeItem::Serialize(IWriteDataStream& stream) const
{
    const bool nameWritten = stream.WriteString(kNameValue, GetName());
    const bool valueWritten = stream.WriteString(kValueValue, GetValue());
    return nameWritten && valueWritten;
}

bool CNamedAttributeItem::DeSerialize(const IReadDataStream& stream)
{
    char* text = nullptr;
    const bool nameRead = stream.ReadString(kNameValue, text);
    const std::unique_ptr<char[]> name(text);
    // Reset because the first string now belongs to name; if the second read left text untouched,
    // both pointers would delete the same array.
    text = nullptr;
    const bool valueRead = stream.ReadString(kValueValue, text);
    const std::unique_ptr<char[]> value(text);
    if (!(nameRead && valueRead) && !stream.GetFlag())
    {
        return false;
    }
    if (nameRead)
    {
        m_name = name ? name.get() : "";
    }
    if (valueRead)
    {
        // A string read as null clears the value, while one that was not read keeps the current
        // text.
        m_value = value ? std::optional<std::string>(value.get()) : std::nullopt;
    }
    return true;
}
} // namespace Orvik::Serialization
