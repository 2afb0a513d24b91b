#include "plugin/PluginProductInfo.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kVendor = "Tarnwell Audio";
constexpr const char* kProduct = "Tarnwell's Halcyra";
// The maker's web address: none, so no web page entry is offered.
constexpr const char* kWebAddress = "";
// The effect category of a spatial effect (reverb).
constexpr int kSpatialCategory = 8;
} // namespace

const DSP::CFilterProductInfo& GetPluginProductInfo()
{
    static const DSP::CFilterProductInfo info(kVendor, kProduct, "0.1", "Copyright (c) Tarnwell Audio", "",
                                              kSpatialCategory, "TW Halcyra");
    return info;
}

const char* GetPluginWebAddress()
{
    return kWebAddress;
}

const CPackageInfo& GetPluginPackageInfo()
{
    static const CPackageInfo info(kVendor, kProduct, "");
    return info;
}
} // namespace Orvik::Audio::Plugin
