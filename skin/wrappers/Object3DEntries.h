#pragma once

#include "skin/wrappers/GraphWidgetEntries.h"
#include "skin/wrappers/PublishedEntry.h"

namespace Orvik::GUI::OpenGL
{
class COpenGLWidget;
class I3DObject;
} // namespace Orvik::GUI::OpenGL

namespace Orvik::AppEngine
{
// Opacity and visibility of a 3D object, both tried.
bool Publish3DObjectEntries(const CElementContext& context, GUI::OpenGL::I3DObject& object);
// A 3D view's axis ratios, its transform (rotations in degrees, then
// translations, following the view's gestures), and the OpenGL vendor,
// renderer and version texts, all tried. With a persistent viewpoint each
// created transform entry joins the factory's persistent objects.
bool PublishViewEntries(const CElementContext& context, GUI::OpenGL::COpenGLWidget& view,
                        bool persistentViewpoint);

// A colour surface's draw style: 1 wireframe, 2 solid.
template <class Surface> bool PublishDrawStyle(const CElementContext& context, Surface& surface)
{
    CParamEntryRow row;
    row.type = DataModel::Objects::kParamTypeInteger;
    row.min = 1.0;
    row.max = 2.0;
    row.defaultValue = static_cast<int>(surface.GetDrawStyle());
    row.texts = "wireframe;solid";
    row.firstText = 1;
    row.attributes = EInfoAttributes::kObject;
    return PublishWritable(context, "draw_style", row, &surface, &Surface::GetDrawStyle,
                           &Surface::SetDrawStyle);
}

// The points per curve of an XYZ-curves object.
template <class Curves> bool Publish3DPositionsCount(const CElementContext& context, Curves& curves)
{
    return PublishCount(context, "positions_count", curves, &Curves::GetPositionsCount,
                        &Curves::SetPositionsCount);
}
} // namespace Orvik::AppEngine
