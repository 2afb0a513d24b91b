/*
 * Fills the three texts from C strings, from another object of the class, or through the getters
 * of any IPackageInfo.
 */
#include "plugin/CPackageInfo.h"

namespace Orvik::Audio::Plugin
{
CPackageInfo::CPackageInfo(const char* vendor, const char* product, const char* extra)
    : m_vendor(vendor), m_product(product), m_extra(extra)
{
}

CPackageInfo::CPackageInfo(const CPackageInfo& other)
    : m_vendor(other.m_vendor), m_product(other.m_product), m_extra(other.m_extra)
{
}

// The texts start empty and CopyFrom then replaces them.
CPackageInfo::CPackageInfo(const IPackageInfo& other)
{
    CopyFrom(other);
}

void CPackageInfo::CopyFrom(const IPackageInfo& other)
{
    m_vendor = other.GetVendorName();
    m_product = other.GetProductName();
    m_extra = other.GetExtraName();
}
} // namespace Orvik::Audio::Plugin
