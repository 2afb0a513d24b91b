#pragma once

#include "windowing/dnd/IDataObject.h"

namespace wl
{
// A new data object (one reference) that holds what SetData gives it, one
// global block per format, and hands out copies.
IDataObject* CreateDataObject();
} // namespace wl
