#pragma once

namespace wl
{
// Makes the drop targets of this library the receivers of other programs'
// drags (see IExternalDragSink); called when the first target registers.
void InstallExternalDragReceiver();
} // namespace wl
