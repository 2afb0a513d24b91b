/*
 * Keeps a description's own copies of its name and text, together with metadata that is either
 * cloned or attached. Public changes go through the setters or copy functions, which store first
 * and then notify once, while the protected copy helpers stay silent so that several steps can
 * share one notification. Unset texts are stored as null and read as "" through the getters.
 */
#include "datamodel/CObjectInfo.h"

#include "datamodel/OwnedText.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

namespace Orvik::DataModel
{
namespace
{
const Runtime::IClonableNamedObjectsFactory* CloneOf(const Runtime::IClonableNamedObjectsFactory* metadata)
{
    // The caller owns the clone, which is why each use stores it with the ownership flag true.
    return metadata != nullptr ? metadata->Clone() : nullptr;
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

CObjectInfo::CObjectInfo(const char* name, const char* description,
                         const Runtime::IClonableNamedObjectsFactory* metadata)
    : m_name(CopyText(name)), m_description(CopyText(description)), m_metadata(CloneOf(metadata), true)
{
}

// The name comes through the getter, so an unset name in a CObjectInfo arrives as "".
CObjectInfo::CObjectInfo(const IConstObjectInfo& other) : CObjectInfo(other, other.GetName()) {}

CObjectInfo::CObjectInfo(const IConstObjectInfo& other, const char* name)
    : m_name(CopyText(name)), m_description(CopyText(other.GetDescription())),
      m_metadata(CloneOf(other.GetMetaData()), true)
{
}

// Copies the stored fields rather than the getters' results, so an unset text stays unset. The
// event provider is not copied: the new object starts with its own.
CObjectInfo::CObjectInfo(const CObjectInfo& other)
    : IConstObjectInfo(), IObjectInfo(), m_name(CopyText(other.m_name)),
      m_description(CopyText(other.m_description)), m_metadata(CloneOf(other.m_metadata.Get()), true)
{
}

CObjectInfo& CObjectInfo::operator=(const CObjectInfo& other)
{
    // Copy is virtual, so a derived class's override runs here. It reads through getters, so
    // unlike the copy constructor it turns an unset text into "".
    static_cast<IObjectInfo&>(*this).Copy(static_cast<const IConstObjectInfo&>(other));
    return *this;
}

CObjectInfo::~CObjectInfo()
{
    FreeText(m_name);
    FreeText(m_description);
}

const char* CObjectInfo::GetName() const
{
    return OrEmpty(m_name);
}

const char* CObjectInfo::GetDescription() const
{
    return OrEmpty(m_description);
}

const Runtime::IClonableNamedObjectsFactory* CObjectInfo::GetMetaData() const
{
    return m_metadata.Get();
}

Core::IEventProvider& CObjectInfo::GetEventProvider() const
{
    return m_changed;
}

void CObjectInfo::SetName(const char* name)
{
    SetText(&m_name, name);
    NotifyChanged();
}

void CObjectInfo::SetDescription(const char* description)
{
    SetText(&m_description, description);
    NotifyChanged();
}

void CObjectInfo::SetMetaData(const Runtime::IClonableNamedObjectsFactory* metadata)
{
    // The clone is made before the old metadata is replaced, so passing this object's own metadata
    // works.
    m_metadata.Set(CloneOf(metadata), true);
    NotifyChanged();
}

void CObjectInfo::AttachMetaData(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned)
{
    // No clone is made: borrowed metadata must stay alive while it is held here.
    m_metadata.Set(metadata, owned);
    NotifyChanged();
}

void CObjectInfo::Copy(const IConstObjectInfo& other)
{
    CopyObjectInfo(other);
    NotifyChanged();
}

void CObjectInfo::CopyNameAndDescription(const IConstObjectInfo& other)
{
    CopyTexts(other);
    NotifyChanged();
}

bool CObjectInfo::HasSameNameAndDescription(const IConstObjectInfo& other) const
{
    return CoreUtilities::StringsEqual(m_name, other.GetName()) &&
           CoreUtilities::StringsEqual(m_description, other.GetDescription());
}

void CObjectInfo::CopyObjectInfo(const IConstObjectInfo& other)
{
    // Self-copy would hand SetText a pointer to the very text it is replacing. Both sides are
    // compared as the same base type, so the addresses are comparable. Copy still notifies in this
    // case.
    if (&other == static_cast<const IConstObjectInfo*>(this))
    {
        return;
    }
    CopyTexts(other);
    m_metadata.Set(CloneOf(other.GetMetaData()), true);
}

void CObjectInfo::CopyTexts(const IConstObjectInfo& other)
{
    if (&other == static_cast<const IConstObjectInfo*>(this))
    {
        return;
    }
    SetText(&m_name, other.GetName());
    SetText(&m_description, other.GetDescription());
}
} // namespace Orvik::DataModel
