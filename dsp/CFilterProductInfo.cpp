/*
 * Holds the texts and category that describe a filter and announces changes to them. The text
 * setters here go through SetField, which stores and notifies only on a difference, and CopyFrom
 * chains the setters so that each changed field notifies separately. Handlers run inside the
 * setters, so code that follows one must allow for the object being gone.
 */
#include "dsp/CFilterProductInfo.h"

namespace Orvik::Audio::DSP
{
CFilterProductInfo::CFilterProductInfo(const char* vendor, const char* name, const char* version,
                                       const char* copyright, const char* description, int category,
                                       const char* shortName)
    : CObjectInfo(name, description), m_vendor(vendor), m_shortName(shortName), m_version(version),
      m_copyright(copyright), m_category(category)
{
}

CFilterProductInfo::CFilterProductInfo(const IConstFilterProductInfo& other)
    : CObjectInfo(other), m_vendor(other.GetVendor()), m_shortName(other.GetShortName()),
      m_version(other.GetVersion()), m_copyright(other.GetCopyright()), m_category(other.GetCategory())
{
}

// Reads the field rather than GetShortName, so an empty short name stays empty and keeps following
// the name; the interface constructor above stores whatever GetShortName returns. Listeners are
// not copied.
CFilterProductInfo::CFilterProductInfo(const CFilterProductInfo& other)
    : CObjectInfo(other), m_vendor(other.m_vendor), m_shortName(other.m_shortName),
      m_version(other.m_version), m_copyright(other.m_copyright), m_category(other.m_category)
{
}

const char* CFilterProductInfo::GetShortName() const
{
    const char* shortName = m_shortName.GetCString();
    return *shortName != '\0' ? shortName : GetName();
}

void CFilterProductInfo::SetField(Core::CCharString& field, const char* text)
{
    // Null compares as an empty string, so null on an empty field changes nothing.
    if (field == (text != nullptr ? text : ""))
    {
        return;
    }
    field = text;
    // Comes last so that handlers read the new value and no member is touched after one of them
    // may have deleted the object.
    m_productChanged.Notify();
}

void CFilterProductInfo::SetVendor(const char* vendor)
{
    SetField(m_vendor, vendor);
}

void CFilterProductInfo::SetVersion(const char* version)
{
    SetField(m_version, version);
}

void CFilterProductInfo::SetCopyright(const char* copyright)
{
    SetField(m_copyright, copyright);
}

void CFilterProductInfo::SetCategory(int category)
{
    if (category == m_category)
    {
        return;
    }
    m_category = category;
    m_productChanged.Notify();
}

void CFilterProductInfo::CopyFrom(const IConstFilterProductInfo& other)
{
    CopyObjectInfo(other);
    // Each notification may delete the description (a view rebuilt on the
    // change): the copy then stops.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    SetCopyright(other.GetCopyright());
    if (alive.Destroyed())
    {
        return;
    }
    SetVendor(other.GetVendor());
    if (alive.Destroyed())
    {
        return;
    }
    // The other's own short name is not visible through the interface when it
    // is empty; its name then stands in, which GetShortName gives back alike.
    SetField(m_shortName, other.GetShortName());
    if (alive.Destroyed())
    {
        return;
    }
    SetVersion(other.GetVersion());
    if (alive.Destroyed())
    {
        return;
    }
    // No check follows, since nothing here is used after the last setter.
    SetCategory(other.GetCategory());
}
} // namespace Orvik::Audio::DSP
