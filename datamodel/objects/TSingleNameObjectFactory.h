#pragma once

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
// The common part of a named-objects factory of one name whose objects are
// seen as I: it answers exactly its name and I's interface GUID, and deletes
// what it made. Subclasses make the objects and clone themselves.
template <class I> class TSingleNameObjectFactory : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    explicit TSingleNameObjectFactory(const char* name) : m_names{name != nullptr ? name : ""} {}

    bool CanCreate(const char* name, const char* interfaceId) const override
    {
        return name != nullptr && interfaceId != nullptr && m_names.front() == name &&
               std::strcmp(interfaceId, Runtime::TTypeIdentity<I>::Id) == 0;
    }

    bool DestroyObject(void* object, const char* interfaceId) const override
    {
        if (interfaceId == nullptr || std::strcmp(interfaceId, Runtime::TTypeIdentity<I>::Id) != 0)
        {
            return false;
        }
        delete static_cast<I*>(object);
        return true;
    }

    // Valid while the factory lives.
    Containers::IConstValueIterator<const char*>* GetNames() const override
    {
        return new Containers::TStdConstValueIterator<const char*, std::vector<std::string>, NameText>(
            m_names);
    }

protected:
    const char* GetName() const { return m_names.front().c_str(); }

private:
    struct NameText
    {
        const char* operator()(const std::string& name) const { return name.c_str(); }
    };

    std::vector<std::string> m_names;
};
} // namespace Orvik::DataModel::Objects
