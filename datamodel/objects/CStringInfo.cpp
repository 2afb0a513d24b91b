/*
 * Stores the default text in an owned buffer beside the common description and frees it in the
 * destructor. The buffer may be null, which GetDefaultValue turns into an empty string. Assignment
 * goes through Copy, so it notifies listeners just as the setter does.
 */
#include "datamodel/objects/CStringInfo.h"

#include "datamodel/OwnedText.h"

namespace Orvik::DataModel::Objects
{
CStringInfo::CStringInfo(const char* name, const char* description, const char* defaultValue,
                         const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, description, metadata), m_default(CopyText(defaultValue))
{
}

CStringInfo::CStringInfo(const CStringInfo& other)
    : IConstObjectInfo(), IObjectInfo(), IConstStringInfo(), IStringInfo(), CObjectInfo(other),
      m_default(CopyText(other.m_default))
{
}

CStringInfo& CStringInfo::operator=(const CStringInfo& other)
{
    Copy(static_cast<const IConstStringInfo&>(other));
    return *this;
}

CStringInfo::~CStringInfo()
{
    FreeText(m_default);
}

const char* CStringInfo::GetDefaultValue() const
{
    return m_default != nullptr ? m_default : "";
}

void CStringInfo::SetDefaultValue(const char* text)
{
    SetText(&m_default, text);
    NotifyChanged();
}

void CStringInfo::Copy(const IConstStringInfo& other)
{
    // Copying from itself would hand SetText the very buffer it replaces, so the fields are
    // skipped; listeners are notified all the same.
    if (&other != static_cast<const IConstStringInfo*>(this))
    {
        CopyObjectInfo(other);
        SetText(&m_default, other.GetDefaultValue());
    }
    NotifyChanged();
}
} // namespace Orvik::DataModel::Objects
