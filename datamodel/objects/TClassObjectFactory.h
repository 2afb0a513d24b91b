#pragma once

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
// A named-objects factory of one name: it makes a new T, seen as I, when
// asked for exactly its name and I's interface GUID.
template <class I, class T> class TClassObjectFactory : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    explicit TClassObjectFactory(const char* name) : m_names{name != nullptr ? name : ""} {}

    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        return CanCreate(name, interfaceId) ? static_cast<I*>(new T()) : nullptr;
    }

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

    Runtime::IClonableNamedObjectsFactory* Clone() const override
    {
        return new TClassObjectFactory(m_names.front().c_str());
    }

private:
    struct NameText
    {
        const char* operator()(const std::string& name) const { return name.c_str(); }
    };

    std::vector<std::string> m_names;
};
} // namespace Orvik::DataModel::Objects
