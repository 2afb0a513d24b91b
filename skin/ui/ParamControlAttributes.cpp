/*
 * Turns an element's attributes into the display settings of a parameter widget. Each attribute
 * name is built from the caller's prefix, so one element can carry several independent sets, such
 * as "x_zoom" and "y_zoom". A control takes the viewer settings first, then its fine factor, its
 * published value and its capture. A failed step is remembered in the result and does not stop the
 * steps after it.
 */
#include "skin/ui/ParamControlAttributes.h"

#include "skin/ui/CSkinUIElementsHandler.h"

#include "datamodel/objects/ResponseCurves.h"
#include "foundation/containers/IConstNamedAttributes.h"
#include "skin/widgets/controls/IParamControl.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using DataModel::Controls::IParamViewerConfig;

constexpr int kDefaultFineRatio = 10;

std::string PrefixedName(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

// A number that is no finite number keeps the setting's default.
double ReadFiniteSetting(const Containers::IConstNamedAttributes& attributes, const std::string& name,
                         double defaultValue)
{
    // The check has to come before any clamping, because std::clamp hands a NaN back unchanged.
    const double value = attributes.GetDouble(name.c_str(), defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}
} // namespace

bool ApplyParamViewerConfig(CSkinUIElementsHandler& handler, IParamViewerConfig& config,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    const int positions = attributes.GetInt(PrefixedName(prefix, "positions_count").c_str(), -1);
    // -1 marks a missing attribute, so the count the widget already has stays; writing -1 in the
    // skin has the same effect.
    if (positions != -1)
        config.SetPositionsCount(positions);
    config.SetResponseCurve(DataModel::Objects::ParseResponseCurveName(
        attributes, PrefixedName(prefix, "response_curve").c_str()));
    CSkinModelFactory& factory = handler.GetModelFactory();
    bool result = factory.SetupReverseAttribute(config, attributes, prefix);
    config.SetZoom(ReadFiniteSetting(attributes, PrefixedName(prefix, "zoom"), 1.0));
    // Offsets are held to 0 to 1: 1.7 becomes 1.0 and -0.2 becomes 0.0, while an infinite one
    // falls back to 0.0 and is not clamped to an end.
    config.SetOffset(
        std::clamp(ReadFiniteSetting(attributes, PrefixedName(prefix, "offset"), 0.0), 0.0, 1.0));
    config.EnablePositionsZoom(attributes.IsTrue(PrefixedName(prefix, "enable_positions_zoom").c_str()));
    config.SetPositionsZoomBaseFactor(
        attributes.GetInt(PrefixedName(prefix, "positions_zoom_base_factor").c_str(), 1));
    config.SetMaxPositionsZoom(attributes.GetInt(PrefixedName(prefix, "max_positions_zoom").c_str(), -1));
    config.SetLogScale(attributes.Equals(PrefixedName(prefix, "scale").c_str(), "log"));
    // This one is on unless the skin says false, unlike the positions zoom above, which is off
    // unless the skin says true.
    config.SetUseParameterCurve(!attributes.IsFalse(PrefixedName(prefix, "use_parameter_curve").c_str()));
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    // The call stands left of && so that publishing still happens after a failed reverse setup.
    // The empty name turns a null prefix into an empty string.
    return PublishViewerSettings(context, config, PrefixedName(prefix, "")) && result;
}

bool ApplyParamControlAttributes(CSkinUIElementsHandler& handler, DataModel::Controls::IParamControl& control,
                                 const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    bool result = ApplyParamViewerConfig(handler, control, attributes, prefix);
    control.SetFineFactor(attributes.GetInt(PrefixedName(prefix, "fine_ratio").c_str(), kDefaultFineRatio));
    result = handler.ExposeControlValue(control, attributes, prefix) && result;
    handler.GetHost().AddCapture(control);
    return result;
}
} // namespace Orvik::AppEngine
