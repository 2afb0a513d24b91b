#include "foundation/runtime/CObjectsFactory.h"

#include "foundation/core/CCharString.h"

namespace Orvik::Runtime
{
namespace
{
// The registry key: the class GUID (nothing for null), "-", then the
// interface GUID (nothing for null or empty).
Core::CCharString MakeKey(const char* classId, const char* interfaceId)
{
    Core::CCharString key;
    key = classId;
    key.Append("-");
    key.Append(interfaceId);
    return key;
}
} // namespace

CObjectsFactory& CObjectsFactory::Instance()
{
    static CObjectsFactory registry;
    return registry;
}

CObjectsFactory::CObjectsFactory() : m_factories(16)
{
    m_factories.max_load_factor(1.0f);
}

CObjectsFactory::~CObjectsFactory()
{
    for (const auto& [key, factory] : m_factories)
    {
        delete[] key;
    }
}

bool CObjectsFactory::Register(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    // The key's buffer goes to the map, which frees it with the registry.
    char* key = MakeKey(classId, interfaceId).Detach();
    const bool inserted = m_factories.emplace(key, factory).second;
    if (!inserted)
    {
        delete[] key;
    }
    return inserted;
}

bool CObjectsFactory::IsRegistered(const char* classId, const char* interfaceId) const
{
    return m_factories.find(MakeKey(classId, interfaceId).GetCString()) != m_factories.end();
}

void* CObjectsFactory::Create(const char* classId, const char* interfaceId) const
{
    const auto found = m_factories.find(MakeKey(classId, interfaceId).GetCString());
    if (found == m_factories.end())
    {
        return nullptr;
    }
    return found->second->Create(classId, interfaceId);
}
} // namespace Orvik::Runtime
