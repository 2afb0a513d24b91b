/*
 * Keeps a table from alias tags to their attributes and fills an element's missing attributes from
 * it. Define goes through AddDefinition, which checks base_type, while CopyDefinitions and
 * DeSerialize merge entries in and let those already present win. Look-ups resolve one step: if a
 * is based on b and b on c, a yields b, and the caller has to ask again to reach c. The stream
 * form is a count followed by numbered objects, each with its tag and attributes.
 */
#include "skin/parser/CDefineParser.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/serialization/CNamedAttributesDeSerializer.h"
#include "foundation/serialization/CNamedAttributesSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::AppEngine
{
namespace
{
// Holds references, so it must not outlive the table entry it writes; Serialize uses it as a
// temporary within one call.
class CDefinitionWriter : public virtual Serialization::ISerialize
{
public:
    CDefinitionWriter(const std::string& tag, const Containers::CNamedAttributes& attributes)
        : m_tag(tag), m_attributes(attributes)
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        Serialization::CNamedAttributesSerializer attributes(&m_attributes);
        return stream.WriteString("name", m_tag.c_str()) && stream.WriteObject("value", attributes);
    }

private:
    const std::string& m_tag;
    const Containers::CNamedAttributes& m_attributes;
};

class CDefinitionReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CDefinitionReader(Containers::CNamedAttributes& attributes) : m_attributes(attributes) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // ReadString hands over a char array that has to be freed here; a name that stays null
        // becomes an empty tag.
        char* name = nullptr;
        const bool named = stream.ReadString("name", name);
        m_tag = name != nullptr ? name : "";
        delete[] name;
        Serialization::CNamedAttributesDeSerializer attributes(&m_attributes);
        const bool read = stream.ReadObject("value", attributes);
        // A name or value that cannot be read makes the whole read fail, unless the stream's flag
        // is set.
        return (named && read) || stream.GetFlag();
    }
    const std::string& GetTag() const { return m_tag; }

private:
    Containers::CNamedAttributes& m_attributes;
    std::string m_tag;
};
} // namespace

CDefineParser::CDefineParser(Core::IMessageLog* log) : m_log(log), m_definitions(kInitialBuckets) {}

void CDefineParser::Log(int level, const char* tag, const char* text) const
{
    if (m_log != nullptr)
    {
        const std::string message = std::string(tag) + text;
        m_log->Log(level, message.c_str(), 0);
    }
}

void CDefineParser::Define(const char* tag, const Containers::IConstNamedAttributes& attributes)
{
    // The removal's result tells whether the tag was defined before, which decides on the warning.
    if (!RemoveDefinition(tag))
    {
        AddDefinition(tag, attributes);
        return;
    }
    AddDefinition(tag, attributes);
    Log(Core::IMessageLog::WarningLevel, tag,
        ": this element has already been defined. The new definition overrides the previous one.");
}

void CDefineParser::AddDefinition(const char* tag, const Containers::IConstNamedAttributes& attributes)
{
    const char* base = attributes.GetValue("base_type");
    if (base == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, tag,
            ": invalid definition, the mandatory 'base_type' attribute is not defined");
        return;
    }
    if (std::string_view(base) == tag)
    {
        Log(Core::IMessageLog::ErrorLevel, tag,
            ": base_type cannot be the same as the defined element name.");
        return;
    }
    // An empty base_type stores nothing and gives no message.
    if (*base == 0)
    {
        return;
    }
    // Called directly for a defined tag, this replaces the entry without the warning that Define
    // gives.
    m_definitions[tag] = std::make_unique<Containers::CNamedAttributes>(&attributes);
}

bool CDefineParser::RemoveDefinition(const char* tag)
{
    // The tag must not be null here, since a string view cannot be made from null; Find checks for
    // that itself.
    const auto found = m_definitions.find(std::string_view(tag));
    if (found == m_definitions.end())
    {
        return false;
    }
    m_definitions.erase(found);
    return true;
}

const Containers::CNamedAttributes* CDefineParser::Find(const char* tag) const
{
    if (tag == nullptr || m_definitions.empty())
    {
        return nullptr;
    }
    const auto found = m_definitions.find(std::string_view(tag));
    return found != m_definitions.end() ? found->second.get() : nullptr;
}

const char* CDefineParser::ApplyDefinition(const char* tag, Containers::INamedAttributes& attributes) const
{
    const Containers::CNamedAttributes* definition = Find(tag);
    if (definition == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(definition->GetNames());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(definition->GetValues());
    // Names and values come from two iterators paired by position, so both have to be reset and
    // advanced together.
    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
    {
        // What the element sets itself wins: with a default width of 10, an element with width 20
        // keeps 20 and one without gets 10. base_type is stored like the other attributes, so it
        // is added too.
        if (attributes.GetValue(names->GetValue()) == nullptr)
        {
            attributes.SetAttribute(names->GetValue(), values->GetValue());
        }
    }
    return definition->GetValue("base_type");
}

const char* CDefineParser::GetBaseType(const char* tag) const
{
    const Containers::CNamedAttributes* definition = Find(tag);
    return definition != nullptr ? definition->GetValue("base_type") : nullptr;
}

void CDefineParser::CopyDefinitions(const CDefineParser& other)
{
    for (const auto& [tag, attributes] : other.m_definitions)
    {
        if (m_definitions.find(std::string_view(tag)) == m_definitions.end())
        {
            // The entry gets its own copy of the attributes, so it does not depend on the other
            // parser's lifetime.
            m_definitions.emplace(tag, std::make_unique<Containers::CNamedAttributes>(*attributes));
        }
    }
}

bool CDefineParser::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool counted = stream.WriteInt("itemsCount", static_cast<int>(m_definitions.size()));
    int i = 0;
    // The map's order is unspecified, which does not matter to the reader, since each object
    // carries its tag.
    for (const auto& [tag, attributes] : m_definitions)
    {
        const std::string name = "item" + std::to_string(i++);
        if (!stream.WriteObject(name.c_str(), CDefinitionWriter(tag, *attributes)))
        {
            return false;
        }
    }
    return counted;
}

bool CDefineParser::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    if (!stream.ReadInt("itemsCount", count))
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        auto attributes = std::make_unique<Containers::CNamedAttributes>();
        CDefinitionReader reader(*attributes);
        const std::string name = "item" + std::to_string(i);
        // Entries read before a failing one stay in the table.
        if (!stream.ReadObject(name.c_str(), reader))
        {
            return false;
        }
        // A tag defined already keeps its definition, and the attributes just read are freed with
        // their unique_ptr.
        if (m_definitions.find(std::string_view(reader.GetTag())) == m_definitions.end())
        {
            m_definitions.emplace(reader.GetTag(), std::move(attributes));
        }
    }
    return true;
}
} // namespace Orvik::AppEngine
