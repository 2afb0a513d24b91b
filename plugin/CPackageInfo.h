/*
 * Keeps the three texts of a package in strings of its own and returns them as C strings.
 */
#pragma once

#include "plugin/IPackageInfo.h"

#include "foundation/core/CCharString.h"

namespace Orvik::Audio::Plugin
{
// A package description holding copies of its three texts (null is empty).
class CPackageInfo : public virtual IPackageInfo
{
public:
    CPackageInfo(const char* vendor = nullptr, const char* product = nullptr, const char* extra = nullptr);
    CPackageInfo(const CPackageInfo& other);
    explicit CPackageInfo(const IPackageInfo& other);
    // With assignment closed off, CopyFrom is the way to change an existing object.
    CPackageInfo& operator=(const CPackageInfo&) = delete;

    // Replaces all three texts, so fetch pointers from the getters again afterwards.
    void CopyFrom(const IPackageInfo& other);

    const char* GetVendorName() const override { return m_vendor.GetCString(); }
    const char* GetProductName() const override { return m_product.GetCString(); }
    const char* GetExtraName() const override { return m_extra.GetCString(); }

private:
    Core::CCharString m_vendor;
    Core::CCharString m_product;
    Core::CCharString m_extra;
};
} // namespace Orvik::Audio::Plugin
