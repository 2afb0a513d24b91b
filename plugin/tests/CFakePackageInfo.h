/*
 * Owns copies of the three names it is given and hands them out as C strings, so tests can choose
 * a package's identity; the returned pointers can be used only while the object lives.
 */
#pragma once

#include "plugin/IPackageInfo.h"

#include <string>

namespace Orvik::Audio::Plugin::Testing
{
// A package description of given names.
class CFakePackageInfo : public virtual IPackageInfo
{
public:
    CFakePackageInfo(std::string vendor, std::string product, std::string extra = "")
        : m_vendor(std::move(vendor)), m_product(std::move(product)), m_extra(std::move(extra))
    {
    }
    const char* GetVendorName() const override { return m_vendor.c_str(); }
    const char* GetProductName() const override { return m_product.c_str(); }
    const char* GetExtraName() const override { return m_extra.c_str(); }

private:
    std::string m_vendor;
    std::string m_product;
    std::string m_extra;
};
} // namespace Orvik::Audio::Plugin::Testing
