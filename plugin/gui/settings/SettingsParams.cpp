/*
 * Makes the parameter objects that the settings controls edit. Flag and curve parameters wrap a
 * value that lives elsewhere, so that value must outlive them, whereas a free parameter holds its
 * own value.
 */
#include "plugin/gui/settings/SettingsParams.h"

#include "plugin/IMIDICCSetting.h"
#include "plugin/gui/values/PluginValueWrappers.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"

namespace Orvik::Audio::Plugin
{
using DataModel::Objects::CParamInfo;

CParamInfo MakeParamInfo(int type, double min, double max, double defaultValue)
{
    CParamInfo info;
    info.SetType(type);
    info.SetMin(min);
    info.SetMax(max);
    info.SetDefaultValue(defaultValue);
    return info;
}

DataModel::ICaptureParam* CreateFlagParam(Core::TIValue<bool>& flag)
{
    return CreateParamValueWrapper(&flag, MakeParamInfo(DataModel::Objects::kParamTypeBoolean, 0, 1, 0));
}

DataModel::ICaptureParam* CreateFreeParam(const DataModel::Objects::IConstParamInfo& info)
{
    auto* param = new DataModel::Objects::CCaptureParam();
    param->GetWritableInfo().Copy(info);
    param->SetValue(info.GetDefaultValue());
    return param;
}

DataModel::ICaptureParam* CreateCurveParam(IMIDICCSetting& setting)
{
    // The range 0 to 12 gives the 13 curves of CMIDICCSettingsPane::kCurveCount, with the default
    // 6 in the middle; the two have to change together.
    return CreateParamValueWrapper(&setting, MakeParamInfo(DataModel::Objects::kParamTypeInteger, 0, 12, 6),
                                   &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve, nullptr);
}
} // namespace Orvik::Audio::Plugin
