#include "datamodel/objects/CProductInfo.h"

#include "foundation/core/TextUtilities.h"

namespace Orvik::DataModel::Objects
{
CProductInfo::CProductInfo(const char* vendor, const char* name, const char* version, const char* copyright,
                           const char* description)
    : CObjectInfo(name, description), m_vendor(vendor), m_version(CoreUtilities::DuplicateString(version)),
      m_copyright(CoreUtilities::DuplicateString(copyright))
{
}

CProductInfo::CProductInfo(const IConstProductInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_vendor(other.GetVendor()),
      m_version(CoreUtilities::DuplicateString(other.GetVersion())),
      m_copyright(CoreUtilities::DuplicateString(other.GetCopyright())), m_shortName(other.GetShortName())
{
}

CProductInfo::~CProductInfo()
{
    delete[] m_version;
    delete[] m_copyright;
}

const char* CProductInfo::GetShortName() const
{
    // The fallback is looked up at each call, so it follows a later change of the name.
    return m_shortName.IsEmpty() ? GetName() : m_shortName.GetCString();
}

void CProductInfo::SetVersion(const char* version)
{
    CoreUtilities::SetOwnedString(&m_version, version);
    NotifyChanged();
}

void CProductInfo::SetCopyright(const char* copyright)
{
    CoreUtilities::SetOwnedString(&m_copyright, copyright);
    NotifyChanged();
}

void CProductInfo::CopyFrom(const IConstProductInfo& other)
{
    // Listeners called during the copy can see old and new fields mixed; only the last
    // notification comes with all of them in place.
    CopyObjectInfo(other);
    SetDescription(other.GetDescription());
    SetCopyright(other.GetCopyright());
    SetName(other.GetName());
    if (m_shortName != other.GetShortName())
    {
        m_shortName = Core::CCharString(other.GetShortName());
        NotifyChanged();
    }
    SetVersion(other.GetVersion());
    if (m_vendor != other.GetVendor())
    {
        m_vendor = Core::CCharString(other.GetVendor());
        NotifyChanged();
    }
    NotifyChanged();
}
} // namespace Orvik::DataModel::Objects
