#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "skin/parser/skinmodel/CModelState.h"

#include <string>

namespace Orvik::AppEngine
{
// The stored state of a sub-skin: where its skin came from (a file or SKML
// text) and the state of its model.
class CSubSkinPersistentData : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    enum ESourceKind
    {
        kFile = 0,
        kString = 1
    };

    int GetSourceKind() const { return m_kind; }
    void SetSourceKind(int kind) { m_kind = kind; }
    const std::string& GetSource() const { return m_source; }
    void SetSource(const char* source) { m_source = source != nullptr ? source : ""; }
    CModelState& GetState() { return m_state; }
    const CModelState& GetState() const { return m_state; }

    // Itself for its own class GUID, else null.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Succeeds when "src" and "state" were both read, or for a merge.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const char* GetTypeId() const override;
    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

private:
    int m_kind = kFile;
    std::string m_source;
    CModelState m_state;
};
} // namespace Orvik::AppEngine

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<AppEngine::CSubSkinPersistentData>
{
    static constexpr const char* Id = "{C01F507E-1AD7-494C-819F-CD269B04257B}";
};
} // namespace Orvik::Runtime
