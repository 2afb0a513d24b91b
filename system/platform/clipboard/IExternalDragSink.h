#pragma once

#include "system/platform/clipboard/ClipboardTypes.h"

namespace wl
{
// Receives the drag another program makes over our windows, from the
// transfer back-end on the GUI thread that owns the windows under it.
// Points are screen coordinates, keys MK_* flags (Alt 0x20), effects
// DROPEFFECT flags; the data comes from the back-end's drag targets.
class IExternalDragSink
{
public:
    // Entering or moving: the effect our window under the point accepts.
    virtual DWORD ExternalDragOver(int x, int y, DWORD keys, DWORD allowed) = 0;
    virtual void ExternalDragLeave() = 0;
    // The effect performed.
    virtual DWORD ExternalDrop(int x, int y, DWORD keys, DWORD allowed) = 0;
    virtual ~IExternalDragSink() = default;
};

// The sink the drag-and-drop library installs (not owned), NULL for none.
void SetExternalDragSink(IExternalDragSink* sink);
IExternalDragSink* ExternalDragSink();
} // namespace wl
