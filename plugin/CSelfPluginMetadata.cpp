/*
 * Answers requests for the self-plug-in factory itself and passes the rest to an inner factory, or
 * fails them when there is none. Create and CanCreate share one test on name and interface, while
 * DestroyObject gets no name and decides by interface alone. The object holds one factory
 * reference from constructor to destructor, apart from those Create hands out.
 */
#include "plugin/CSelfPluginMetadata.h"

#include "plugin/ISelfPluginFactory.h"

#include <cstring>

namespace Orvik::Audio::Plugin
{
namespace
{
bool IsFactoryInterface(const char* interfaceId)
{
    return interfaceId != nullptr &&
           std::strcmp(interfaceId, Runtime::TTypeIdentity<ISelfPluginFactory>::Id) == 0;
}

bool IsFactoryRequest(const char* name, const char* interfaceId)
{
    return name != nullptr && std::strcmp(name, ISelfPluginFactory::kMetadataName) == 0 &&
           IsFactoryInterface(interfaceId);
}
} // namespace

CSelfPluginMetadata::CSelfPluginMetadata(ISelfPluginFactory& factory,
                                         const Runtime::IClonableNamedObjectsFactory* inner)
    : m_factory(factory), m_inner(inner)
{
    m_factory.AddRef();
}

// Used by Clone. m_owned is declared before m_inner and so is initialized first; with the members
// swapped, get() would read an unconstructed pointer.
CSelfPluginMetadata::CSelfPluginMetadata(ISelfPluginFactory& factory,
                                         std::unique_ptr<const Runtime::IClonableNamedObjectsFactory> owned)
    : m_factory(factory), m_owned(std::move(owned)), m_inner(m_owned.get())
{
    m_factory.AddRef();
}

CSelfPluginMetadata::~CSelfPluginMetadata()
{
    m_factory.Release();
}

void* CSelfPluginMetadata::Create(const char* name, const char* interfaceId, void* context) const
{
    if (IsFactoryRequest(name, interfaceId))
    {
        m_factory.AddRef();
        // The void pointer is made from an ISelfPluginFactory pointer, the exact type
        // DestroyObject casts back to.
        return &m_factory;
    }
    return m_inner != nullptr ? m_inner->Create(name, interfaceId, context) : nullptr;
}

bool CSelfPluginMetadata::CanCreate(const char* name, const char* interfaceId) const
{
    return IsFactoryRequest(name, interfaceId) ||
           (m_inner != nullptr && m_inner->CanCreate(name, interfaceId));
}

bool CSelfPluginMetadata::DestroyObject(void* object, const char* interfaceId) const
{
    if (IsFactoryInterface(interfaceId))
    {
        static_cast<ISelfPluginFactory*>(object)->Release();
        return true;
    }
    return m_inner != nullptr && m_inner->DestroyObject(object, interfaceId);
}

Containers::IConstValueIterator<const char*>* CSelfPluginMetadata::GetNames() const
{
    return m_inner != nullptr ? m_inner->GetNames() : nullptr;
}

Runtime::IClonableNamedObjectsFactory* CSelfPluginMetadata::Clone() const
{
    // The clone owns its copy of the inner factory, so it does not depend on the one used here,
    // while m_factory is shared through a reference of its own.
    std::unique_ptr<const Runtime::IClonableNamedObjectsFactory> inner(m_inner != nullptr ? m_inner->Clone()
                                                                                          : nullptr);
    return new CSelfPluginMetadata(m_factory, std::move(inner));
}
} // namespace Orvik::Audio::Plugin
