/*
 * Resolves what the parameter text actions need: the plug-in behind a property, the index behind a
 * skin value and the text at a position. They build on each other in that order, as the index is
 * checked against the found plug-in's parameter count and then selects the parameter whose text is
 * made.
 */
#include "hosting/actions/HostedParameters.h"

#include "hosting/IAudioPluginPropertyValue.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/IParamValueToText.h"
#include "foundation/core/IRefCountItem.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Orvik::Audio::PluginHost
{
Plugin::IAudioPlugin* GetHostedPlugin(const DataModel::IConstCaptureCustomProperty& property)
{
    const auto* value = static_cast<const IAudioPluginPropertyValue*>(
        property.GetValue().GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id));
    if (value == nullptr)
    {
        return nullptr;
    }
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = value->GetPlugin();
    return item != nullptr ? item->Get() : nullptr;
}

std::optional<int> HostedParameterIndex(double value, int count)
{
    // NaN makes both range comparisons below false, so without this test it would reach the cast.
    if (!std::isfinite(value))
    {
        return std::nullopt;
    }
    // For example 2.5 gives 3, and -0.4 becomes -0.9 and truncates to zero, which is still index
    // 0, while -0.5 becomes -1 and is refused.
    const double rounded = std::trunc(value >= 0.0 ? value + 0.5 : value - 0.5);
    if (rounded < 0.0 || rounded >= static_cast<double>(count))
    {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

std::string HostedParameterText(const DataModel::ICaptureParam& hosted, double position)
{
    const DataModel::Objects::IConstParamInfo& info = hosted.GetInfo();
    char* converted = nullptr;
    info.GetValueToText().ValueToText(info.GetPositionMapper().PositionToValue(position), converted);
    // Takes over the array that ValueToText returned, so each way out of the function frees it.
    const std::unique_ptr<char[]> owned(converted);
    if (converted == nullptr)
    {
        return std::string();
    }
    std::string text = converted;
    const char* unit = info.GetUnit();
    if (unit != nullptr && *unit != '\0')
    {
        text.append(" ").append(unit);
    }
    return text;
}
} // namespace Orvik::Audio::PluginHost
