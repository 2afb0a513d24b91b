/*
 * Applies the attributes of surface viewers, curve viewers and 3D objects. The viewers hand each
 * axis to ApplyParamViewerConfig with a longer prefix and add up the results, so one failed axis
 * makes the whole call false without skipping the others. Orientation and the 3D object's entries
 * are published through a graph context built from the same attributes.
 */
#include "skin/ui/ViewerAttributes.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/GraphAttributes.h"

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
bool ApplyXYZParamViewerConfig(CSkinUIElementsHandler& handler, DataModel::Controls::ISurfaceViewer& viewer,
                               const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    // A prefix of "a_" makes this axis read "a_x_zoom", and a null prefix makes it read "x_zoom".
    // The joined string is a temporary that lives until the call returns.
    bool result = ApplyParamViewerConfig(handler, viewer.GetXConfig(), attributes, (p + "x_").c_str());
    // The earlier result comes last in the && so that this axis is set up even when the one before
    // failed.
    result = ApplyParamViewerConfig(handler, viewer.GetYConfig(), attributes, (p + "y_").c_str()) && result;
    return ApplyParamViewerConfig(handler, viewer.GetZConfig(), attributes, (p + "z_").c_str()) && result;
}

bool ApplyCurveViewerAttributes(CSkinUIElementsHandler& handler, DataModel::Controls::ICurveViewer& viewer,
                                const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    const std::string p = prefix != nullptr ? prefix : "";
    bool result = ApplyParamViewerConfig(handler, viewer.GetXConfig(), attributes, (p + "x_").c_str());
    result = ApplyParamViewerConfig(handler, viewer.GetYConfig(), attributes, (p + "y_").c_str()) && result;
    // Read without the prefix, though published with it below; a missing or different word means
    // not vertical.
    viewer.SetVertical(attributes.Equals("orientation", "vertical"));
    return PublishCurveOrientation(MakeGraphContext(handler, attributes), viewer, p) && result;
}

bool Apply3DObjectAttributes(CSkinUIElementsHandler& handler, GUI::OpenGL::I3DObject& object,
                             const Containers::IConstNamedAttributes& attributes)
{
    object.SetOpacity(attributes.GetFloat("opacity", 1.0f));
    // Objects are visible unless the attribute says false.
    object.SetVisible(!attributes.IsFalse("visible"));
    object.SetPosition(attributes.GetFloat("x_position", 0.0f), attributes.GetFloat("y_position", 0.0f),
                       attributes.GetFloat("z_position", 0.0f));
    return Publish3DObjectEntries(MakeGraphContext(handler, attributes), object);
}
} // namespace Orvik::AppEngine
