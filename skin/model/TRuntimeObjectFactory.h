#pragma once

#include "datamodel/objects/TSingleNameObjectFactory.h"
#include "foundation/runtime/ClassRegistry.h"

#include <string>

namespace Orvik::DataModel::Objects
{
// A named-objects factory of one name that makes, through the class
// registry, the class of a class identifier, seen as I: the file loaders that
// a description's metadata names ("wav_file_loader" and the like).
template <class I> class TRuntimeObjectFactory : public TSingleNameObjectFactory<I>
{
public:
    TRuntimeObjectFactory(const char* name, const char* classId)
        : TSingleNameObjectFactory<I>(name), m_classId(classId != nullptr ? classId : "")
    {
    }

    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        return this->CanCreate(name, interfaceId)
                   ? Runtime::CreateRegisteredObject(m_classId.c_str(), interfaceId)
                   : nullptr;
    }

    Runtime::IClonableNamedObjectsFactory* Clone() const override
    {
        return new TRuntimeObjectFactory(this->GetName(), m_classId.c_str());
    }

    const char* GetClassId() const { return m_classId.c_str(); }

private:
    std::string m_classId;
};
} // namespace Orvik::DataModel::Objects
