#pragma once

#include "skin/ui/ParamControlAttributes.h"

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::DataModel::Controls
{
class ICurveViewer;
class ISurfaceViewer;
} // namespace Orvik::DataModel::Controls

namespace Orvik::GUI::OpenGL
{
class I3DObject;
}

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;

// The attribute steps shared by graphs, scales and 3D objects. Each reads
// its attributes, publishes the element's properties when it has an id, and
// returns false when a reverse setup or a publication failed (the later ones
// are still tried).

// The settings of the surface's x, y and z axes under prefix + "x_", "y_", "z_".
bool ApplyXYZParamViewerConfig(CSkinUIElementsHandler& handler, DataModel::Controls::ISurfaceViewer& viewer,
                               const Containers::IConstNamedAttributes& attributes, const char* prefix);
// The x and y settings under prefix + "x_" and "y_", the unprefixed
// "orientation" and the published prefix + "orientation".
bool ApplyCurveViewerAttributes(CSkinUIElementsHandler& handler, DataModel::Controls::ICurveViewer& viewer,
                                const Containers::IConstNamedAttributes& attributes, const char* prefix);
// Opacity, visibility and position, with the published opacity and visible.
bool Apply3DObjectAttributes(CSkinUIElementsHandler& handler, GUI::OpenGL::I3DObject& object,
                             const Containers::IConstNamedAttributes& attributes);
} // namespace Orvik::AppEngine
