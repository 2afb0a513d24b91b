#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/core/TIValue.h"
#include "datamodel/objects/CParamInfo.h"

namespace Orvik::Audio::Plugin
{
class IMIDICCSetting;

// Descriptions and parameters of the settings panes: every parameter made
// here is owned by the caller.
DataModel::Objects::CParamInfo MakeParamInfo(int type, double min, double max, double defaultValue);
// A boolean parameter over a flag, following the flag's change event.
DataModel::ICaptureParam* CreateFlagParam(Core::TIValue<bool>& flag);
// A free parameter of the description, starting at its default.
DataModel::ICaptureParam* CreateFreeParam(const DataModel::Objects::IConstParamInfo& info);
// The response curve of a setting, 0 to 12, default 6 ("Linear").
DataModel::ICaptureParam* CreateCurveParam(IMIDICCSetting& setting);
} // namespace Orvik::Audio::Plugin
