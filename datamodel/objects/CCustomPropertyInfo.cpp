/*
 * Pairs a description with an owned default value that exists from construction on: an empty
 * value, or a clone of the source's default. Each way of copying clones, so two descriptions do
 * not share one default object.
 */
#include "datamodel/objects/CCustomPropertyInfo.h"

#include "datamodel/objects/CEmptyDynamicPropertyValue.h"

namespace Orvik::DataModel::Objects
{
CCustomPropertyInfo::CCustomPropertyInfo(const char* name, const char* description,
                                         const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, description, metadata), m_default(new CEmptyDynamicPropertyValue())
{
}

// Accepts any implementation of the interface, so the default is reached through its getter.
CCustomPropertyInfo::CCustomPropertyInfo(const IConstCustomPropertyInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_default(other.GetDefaultValue().Clone())
{
}

CCustomPropertyInfo::CCustomPropertyInfo(const CCustomPropertyInfo& other)
    : IConstObjectInfo(), IObjectInfo(), IConstCustomPropertyInfo(), CObjectInfo(other),
      m_default(other.m_default->Clone())
{
}

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const CCustomPropertyInfo& other)
{
    CopyFrom(other);
    return *this;
}

CCustomPropertyInfo::~CCustomPropertyInfo() = default;

void CCustomPropertyInfo::CopyFrom(const IConstCustomPropertyInfo& other)
{
    if (&other != static_cast<const IConstCustomPropertyInfo*>(this))
    {
        CopyObjectInfo(other);
        // The clone is made before reset deletes the old default.
        m_default.reset(other.GetDefaultValue().Clone());
    }
    // Outside the check, so copying from itself notifies as well.
    NotifyChanged();
}
} // namespace Orvik::DataModel::Objects
