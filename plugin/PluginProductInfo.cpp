#include "plugin/PluginProductInfo.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kVendor = "Tarnwell Audio";
constexpr const char* kProduct = "Tarnwell's Halcyra";
// The effect category of a spatial effect (reverb).
constexpr int kSpatialCategory = 8;
} // namespace

const DSP::CFilterProductInfo& GetPluginProductInfo()
{
    static const DSP::CFilterProductInfo info(kVendor, kProduct, "0.1", "Copyright (c) Tarnwell Audio", "",
                                              kSpatialCategory, "TW Halcyra");
    return info;
}

const CPackageInfo& GetPluginPackageInfo()
{
    static const CPackageInfo info(kVendor, kProduct, "");
    return info;
}
} // namespace Orvik::Audio::Plugin
