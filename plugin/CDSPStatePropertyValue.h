#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/CXmlDataObject.h"

namespace Orvik::Audio::Plugin
{
// A snapshot of a filter's internal state as a custom-property value: an XML
// document (root "Root") that the state writes itself into and reads itself
// from. Two snapshots never compare equal, so setting one is always a change.
class CDSPStatePropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    // The identifiers of the snapshot's read and write stream views.
    static constexpr const char* kReadStreamId = "{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}";
    static constexpr const char* kWriteStreamId = "{CD005E7F-EAE4-446C-9C58-0792258FEE3A}";

    CDSPStatePropertyValue();
    CDSPStatePropertyValue(const CDSPStatePropertyValue& other);
    CDSPStatePropertyValue& operator=(const CDSPStatePropertyValue&) = delete;

    // kReadStreamId: the document's IReadDataStream; null for anything else.
    const void* GetInterface(const char* typeId) const override;
    // kWriteStreamId: the document's IWriteDataStream; null for anything else.
    void* GetInterface(const char* typeId) override;

    // The document as text under "data" ("" when it cannot be printed).
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // "data" parsed into the document. Without "data" a complete stream
    // empties the document; a missing or unparsable "data" fails unless the
    // stream is partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const char* GetTypeId() const override;

    IDynamicPropertyValue* Clone() const override;
    bool IsEqual(const IDynamicPropertyValue& other) const override;

    Serialization::CXmlDataObject& GetDocument() { return m_document; }

private:
    Serialization::CXmlDataObject m_document;
};
} // namespace Orvik::Audio::Plugin

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::Plugin::CDSPStatePropertyValue>
{
    static constexpr const char* Name = "CDSPStatePropertyValue";
    static constexpr const char* Id = "{05F50BE1-02C8-48A6-9340-CF3D48BBF570}";
};
} // namespace Orvik::Runtime
