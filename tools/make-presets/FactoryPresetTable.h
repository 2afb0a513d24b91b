#pragma once

#include "tools/make-presets/FactoryImpulseResponse.h"

#include <string>
#include <vector>

namespace Orvik::Tools::Presets
{
// A parameter by the name the plug-in shows and its value in the
// parameter's own range.
struct CPresetSetting
{
    std::string name;
    double value;
};

// One factory preset: its file name (without ".preset"), the parameters it
// changes from their defaults and the impulse response of each used slot.
struct CFactoryPreset
{
    std::string name;
    std::vector<CPresetSetting> settings;
    std::vector<CImpulseResponseSpec> slots;
};

const std::vector<CFactoryPreset>& FactoryPresets();
} // namespace Orvik::Tools::Presets
