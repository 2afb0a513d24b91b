#pragma once

#include "windowing/dnd/IDataObject.h"
#include "windowing/dnd/IDropSource.h"

namespace wl
{
// Runs an in-process drag of the data until the source ends it: the pointer
// is captured, mouse and key input go to the drag, other messages are
// dispatched. On every pointer or key change the source is asked whether to
// go on (QueryContinueDrag, Escape reported once per press), the target
// under the pointer gets DragEnter, DragOver or DragLeave with the screen
// point, the key state (MK_* and MK_ALT) and the allowed effects, and the
// source GiveFeedback. Over no window of ours the transfer back-end stands
// for other programs. Answers DRAGDROP_S_DROP with the effect of the drop,
// or DRAGDROP_S_CANCEL (also for a drop over no target, a lost capture or
// WM_QUIT, which is posted again) with effect DROPEFFECT_NONE.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);
} // namespace wl
