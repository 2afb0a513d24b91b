#include "skin/ui/ViewerAttributes.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/GraphAttributes.h"

#include "datamodel/objects/ResponseCurves.h"
#include "foundation/containers/IConstNamedAttributes.h"
#include "graphics/opengl/I3DObject.h"
#include "skin/widgets/controls/ICurveViewer.h"
#include "skin/widgets/controls/IParamViewerConfig.h"
#include "skin/widgets/controls/ISurfaceViewer.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/GraphWidgetEntries.h"
#include "skin/wrappers/Object3DEntries.h"

#include <string>

namespace Orvik::AppEngine
{
bool ApplyParamViewerConfig(CSkinUIElementsHandler& handler, DataModel::Controls::IParamViewerConfig& config,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    const auto name = [&p](const char* suffix) { return p + suffix; };
    const int count = attributes.GetInt(name("positions_count").c_str(), -1);
    if (count != -1)
        config.SetPositionsCount(count);
    config.SetResponseCurve(
        DataModel::Objects::ParseResponseCurveName(attributes, name("response_curve").c_str()));
    bool result = handler.GetModelFactory().SetupReverseAttribute(config, attributes, p.c_str());
    config.SetZoom(attributes.GetDouble(name("zoom").c_str(), 1.0));
    config.SetOffset(attributes.GetDouble(name("offset").c_str(), 0.0));
    config.EnablePositionsZoom(attributes.IsTrue(name("enable_positions_zoom").c_str()));
    config.SetPositionsZoomBaseFactor(attributes.GetInt(name("positions_zoom_base_factor").c_str(), 1));
    config.SetMaxPositionsZoom(attributes.GetInt(name("max_positions_zoom").c_str(), -1));
    config.SetLogScale(attributes.Equals(name("scale").c_str(), "log"));
    config.SetUseParameterCurve(!attributes.IsFalse(name("use_parameter_curve").c_str()));
    return PublishViewerSettings(MakeGraphContext(handler, attributes), config, p) && result;
}

bool ApplyXYZParamViewerConfig(CSkinUIElementsHandler& handler, DataModel::Controls::ISurfaceViewer& viewer,
                               const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    bool result = ApplyParamViewerConfig(handler, viewer.GetXConfig(), attributes, (p + "x_").c_str());
    result = ApplyParamViewerConfig(handler, viewer.GetYConfig(), attributes, (p + "y_").c_str()) && result;
    return ApplyParamViewerConfig(handler, viewer.GetZConfig(), attributes, (p + "z_").c_str()) && result;
}

bool ApplyCurveViewerAttributes(CSkinUIElementsHandler& handler, DataModel::Controls::ICurveViewer& viewer,
                                const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    bool result = ApplyParamViewerConfig(handler, viewer.GetXConfig(), attributes, (p + "x_").c_str());
    result = ApplyParamViewerConfig(handler, viewer.GetYConfig(), attributes, (p + "y_").c_str()) && result;
    viewer.SetVertical(attributes.Equals("orientation", "vertical"));
    return PublishCurveOrientation(MakeGraphContext(handler, attributes), viewer, p) && result;
}

bool Apply3DObjectAttributes(CSkinUIElementsHandler& handler, GUI::OpenGL::I3DObject& object,
                             const Containers::IConstNamedAttributes& attributes)
{
    object.SetOpacity(attributes.GetFloat("opacity", 1.0f));
    object.SetVisible(!attributes.IsFalse("visible"));
    object.SetPosition(attributes.GetFloat("x_position", 0.0f), attributes.GetFloat("y_position", 0.0f),
                       attributes.GetFloat("z_position", 0.0f));
    return Publish3DObjectEntries(MakeGraphContext(handler, attributes), object);
}
} // namespace Orvik::AppEngine
