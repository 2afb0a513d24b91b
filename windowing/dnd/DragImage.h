#pragma once

#include "windowing/dnd/IDragImageHelper.h"

namespace wl
{
// A new helper (one reference).
IDragImageHelper* CreateDragImageHelper();

// Used by the drag loop: the image given to the data follows the pointer in
// a layered popup that hit tests as transparent; hiding it ends the image.
void MoveDragImage(IDataObject* data, POINT screen);
void HideDragImage(IDataObject* data);
} // namespace wl
