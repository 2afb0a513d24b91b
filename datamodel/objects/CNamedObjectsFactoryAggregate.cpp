/*
 * Passes requests for named objects along a list of owned factories, in the order in which Append
 * added them, so an earlier factory wins when two know the same name. Creating, asking and
 * destroying stop at the first factory that answers, while listing the names gathers from the
 * whole list. Copying clones each factory in the same order, and Clone builds on that copy.
 */
#include "datamodel/objects/CNamedObjectsFactoryAggregate.h"

#include "datamodel/containers/TConstValueIteratorStdMux.h"

namespace Orvik::DataModel::Objects
{
CNamedObjectsFactoryAggregate::CNamedObjectsFactoryAggregate(const CNamedObjectsFactoryAggregate& other)
    : INamedObjectsFactory(), IClonableNamedObjectsFactory()
{
    for (const auto& factory : other.m_factories)
    {
        m_factories.emplace_back(factory->Clone());
    }
}

void CNamedObjectsFactoryAggregate::Append(Runtime::IClonableNamedObjectsFactory* factory)
{
    m_factories.emplace_back(factory);
}

void* CNamedObjectsFactoryAggregate::Create(const char* name, const char* interfaceId, void* context) const
{
    if (name == nullptr || interfaceId == nullptr)
    {
        return nullptr;
    }
    for (const auto& factory : m_factories)
    {
        if (void* object = factory->Create(name, interfaceId, context))
        {
            return object;
        }
    }
    return nullptr;
}

// Unlike in Create, a null name is passed on here, and the factories decide about it.
bool CNamedObjectsFactoryAggregate::CanCreate(const char* name, const char* interfaceId) const
{
    if (interfaceId == nullptr)
    {
        return false;
    }
    for (const auto& factory : m_factories)
    {
        if (factory->CanCreate(name, interfaceId))
        {
            return true;
        }
    }
    return false;
}

bool CNamedObjectsFactoryAggregate::DestroyObject(void* object, const char* interfaceId) const
{
    // The aggregate keeps no record of which factory made an object, so each is offered it until
    // one accepts; false means that none did.
    for (const auto& factory : m_factories)
    {
        if (factory->DestroyObject(object, interfaceId))
        {
            return true;
        }
    }
    return false;
}

Containers::IConstValueIterator<const char*>* CNamedObjectsFactoryAggregate::GetNames() const
{
    std::vector<std::unique_ptr<Containers::IConstValueIterator<const char*>>> parts;
    for (const auto& factory : m_factories)
    {
        // A factory may have no names to give and return null; it is skipped, so the joined
        // iterator gets no null part.
        if (auto* names = factory->GetNames())
        {
            parts.emplace_back(names);
        }
    }
    return new Containers::TConstValueIteratorStdMux<const char*>(std::move(parts));
}

Runtime::IClonableNamedObjectsFactory* CNamedObjectsFactoryAggregate::Clone() const
{
    return new CNamedObjectsFactoryAggregate(*this);
}
} // namespace Orvik::DataModel::Objects
