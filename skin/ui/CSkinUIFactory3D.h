#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives VIEW_3D, XY_CURVES_3D, COLOR_SURFACE_3D, GRID_3D and GL_OBJECT_3D
// their parse handlers.
void Register3DElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
