#pragma once

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
// A named-objects factory of one name that makes, through the class
// registry, the class of a class identifier, seen as I: the file loaders that
// a description's metadata names ("wav_file_loader" and the like).
template <class I> class TRuntimeObjectFactory : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    TRuntimeObjectFactory(const char* name, const char* classId)
        : m_names{name != nullptr ? name : ""}, m_classId(classId != nullptr ? classId : "")
    {
    }

    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        return CanCreate(name, interfaceId) ? Runtime::CreateRegisteredObject(m_classId.c_str(), interfaceId)
                                            : nullptr;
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
        return new TRuntimeObjectFactory(m_names.front().c_str(), m_classId.c_str());
    }

    const char* GetClassId() const { return m_classId.c_str(); }

private:
    struct NameText
    {
        const char* operator()(const std::string& name) const { return name.c_str(); }
    };

    std::vector<std::string> m_names;
    std::string m_classId;
};
} // namespace Orvik::DataModel::Objects
