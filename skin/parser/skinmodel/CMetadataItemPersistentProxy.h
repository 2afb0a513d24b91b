#pragma once

#include "foundation/runtime/IDynamicObject.h"

#include <string>
#include <unordered_map>

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::AppEngine
{
// One metadata item of a model object seen as a dynamic object, so that a
// model state can store and restore it: each interface is asked of the
// metadata once (null answers included) and kept until the proxy goes, which
// hands every object obtained back to the metadata.
class CMetadataItemPersistentProxy : public virtual Runtime::IDynamicObject
{
public:
    // The metadata (not owned) must outlive the proxy.
    CMetadataItemPersistentProxy(const Runtime::INamedObjectsFactory& metadata, const char* itemName);
    CMetadataItemPersistentProxy(const CMetadataItemPersistentProxy&) = delete;
    CMetadataItemPersistentProxy& operator=(const CMetadataItemPersistentProxy&) = delete;
    ~CMetadataItemPersistentProxy() override;

    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;

private:
    mutable std::unordered_map<std::string, void*> m_cache;
    const Runtime::INamedObjectsFactory& m_metadata;
    std::string m_itemName;
};
} // namespace Orvik::AppEngine
