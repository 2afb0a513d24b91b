#pragma once

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/ISerializable.h"
#include "skin/parser/TextHash.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
// Element aliases: a tag that stands for its "base_type" with default
// attribute values.
class CDefineParser : public virtual Serialization::ISerializable
{
public:
    explicit CDefineParser(Core::IMessageLog* log);
    CDefineParser(const CDefineParser&) = delete;
    CDefineParser& operator=(const CDefineParser&) = delete;

    // Defines the tag, or redefines it (with a warning).
    virtual void Define(const char* tag, const Containers::IConstNamedAttributes& attributes);
    // Checks the definition and stores a copy of every attribute.
    virtual void AddDefinition(const char* tag, const Containers::IConstNamedAttributes& attributes);

    bool RemoveDefinition(const char* tag);
    void Clear() { m_definitions.clear(); }
    // Adds the defaults the element lacks and returns the base type; null
    // when the tag is no alias.
    const char* ApplyDefinition(const char* tag, Containers::INamedAttributes& attributes) const;
    const char* GetBaseType(const char* tag) const;
    // Adds copies of the other's definitions for the tags not defined here.
    void CopyDefinitions(const CDefineParser& other);
    std::size_t GetCount() const { return m_definitions.size(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    const Containers::CNamedAttributes* Find(const char* tag) const;
    void Log(int level, const char* tag, const char* text) const;

    Core::IMessageLog* m_log;
    std::unordered_map<std::string, std::unique_ptr<Containers::CNamedAttributes>, TextHash, TextEqual>
        m_definitions;
};
} // namespace Orvik::AppEngine
