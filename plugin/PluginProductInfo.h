#pragma once

#include "dsp/CFilterProductInfo.h"
#include "plugin/CPackageInfo.h"

namespace Orvik::Audio::Plugin
{
// The product's description as the host shows it, one per process.
const DSP::CFilterProductInfo& GetPluginProductInfo();
// The maker's web address; empty when there is none.
const char* GetPluginWebAddress();
// The description of the package the product ships in, one per process.
const CPackageInfo& GetPluginPackageInfo();
} // namespace Orvik::Audio::Plugin
