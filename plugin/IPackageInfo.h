#pragma once

namespace Orvik::Audio::Plugin
{
// The description of the package a plug-in ships in. Texts are never null.
class IPackageInfo
{
public:
    virtual const char* GetVendorName() const = 0;
    virtual const char* GetProductName() const = 0;
    // A third name; empty for this product.
    virtual const char* GetExtraName() const = 0;
    virtual ~IPackageInfo() = default;
};
} // namespace Orvik::Audio::Plugin
