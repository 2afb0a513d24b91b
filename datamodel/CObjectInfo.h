#pragma once

#include "datamodel/IObjectInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TOwnership.h"

namespace Orvik::DataModel
{
// The common part of every description: name, description text and optional
// metadata, with the info-changed event. Not thread-safe: every operation
// notifies synchronously on the caller's thread.
class CObjectInfo : public virtual IObjectInfo
{
public:
    // The texts are copied (null stays unset); the metadata is cloned.
    explicit CObjectInfo(const char* name = nullptr, const char* description = nullptr,
                         const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    // Copies the other's texts as its getters give them ("" for unset ones).
    explicit CObjectInfo(const IConstObjectInfo& other);
    // As the copy above, under the name given instead of the other's.
    CObjectInfo(const IConstObjectInfo& other, const char* name);
    CObjectInfo(const CObjectInfo& other);
    // Copy through the IObjectInfo view, with one notification.
    CObjectInfo& operator=(const CObjectInfo& other);
    ~CObjectInfo() override;

    const char* GetName() const override;
    const char* GetDescription() const override;
    const Runtime::IClonableNamedObjectsFactory* GetMetaData() const override;
    Core::IEventProvider& GetEventProvider() const override;

    // Notify even when the text does not change.
    void SetName(const char* name) override;
    void SetDescription(const char* description) override;
    void SetMetaData(const Runtime::IClonableNamedObjectsFactory* metadata) override;
    void Copy(const IConstObjectInfo& other) override;

    // Name and description of the other; the metadata stays. Notifies.
    virtual void CopyNameAndDescription(const IConstObjectInfo& other);
    // Null-safe byte equality of the stored texts with the other's getters:
    // an unset text differs from every text, "" included.
    virtual bool HasSameNameAndDescription(const IConstObjectInfo& other) const;

    // Stores the metadata itself, owned or borrowed, and notifies.
    void AttachMetaData(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned);

protected:
    // Name, description and metadata of the other, without notification.
    void CopyObjectInfo(const IConstObjectInfo& other);
    // Name and description of the other, without notification.
    void CopyTexts(const IConstObjectInfo& other);
    void NotifyChanged() const { m_changed.Notify(); }

private:
    mutable Core::CEventProvider m_changed;
    char* m_name;
    char* m_description;
    Core::TOwnership<const Runtime::IClonableNamedObjectsFactory> m_metadata;
};
} // namespace Orvik::DataModel
