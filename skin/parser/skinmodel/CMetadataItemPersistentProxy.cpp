/*
 * Answers interface requests for one named item by creating objects through the metadata and
 * remembering them by type id.
 */
#include "skin/parser/skinmodel/CMetadataItemPersistentProxy.h"

#include "foundation/runtime/INamedObjectsFactory.h"

namespace Orvik::AppEngine
{
CMetadataItemPersistentProxy::CMetadataItemPersistentProxy(const Runtime::INamedObjectsFactory& metadata,
                                                           const char* itemName)
    : m_metadata(metadata), m_itemName(itemName != nullptr ? itemName : "")
{
}

CMetadataItemPersistentProxy::~CMetadataItemPersistentProxy()
{
    for (const auto& [typeId, object] : m_cache)
    {
        // Remembered null answers have nothing to give back. The others return under the type id
        // they were created with.
        if (object != nullptr)
        {
            m_metadata.DestroyObject(object, typeId.c_str());
        }
    }
}

const void* CMetadataItemPersistentProxy::GetInterface(const char* typeId) const
{
    // Checked first, as a null pointer cannot become a std::string key.
    if (typeId == nullptr)
    {
        return nullptr;
    }
    const auto cached = m_cache.find(typeId);
    if (cached != m_cache.end())
    {
        return cached->second;
    }
    void* object = m_metadata.Create(m_itemName.c_str(), typeId, nullptr);
    if (*typeId != '\0')
    {
        // Stores a null result too, so an interface the item lacks is not asked for again.
        m_cache.emplace(typeId, object);
    }
    return object;
}

void* CMetadataItemPersistentProxy::GetInterface(const char* typeId)
{
    // Shares the const version's cache, so both give the same pointer.
    return const_cast<void*>(static_cast<const CMetadataItemPersistentProxy*>(this)->GetInterface(typeId));
}
} // namespace Orvik::AppEngine
