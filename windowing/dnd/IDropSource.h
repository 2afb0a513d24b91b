#pragma once

#include "windowing/dnd/IUnknown.h"

namespace wl
{
// The side that starts a drag: decides when it ends and how it looks.
class IDropSource : public IUnknown
{
public:
    // On every pointer or key change: S_OK to go on, DRAGDROP_S_DROP or
    // DRAGDROP_S_CANCEL to end.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    // DRAGDROP_S_USEDEFAULTCURSORS to let the layer show the cursor.
    virtual HRESULT GiveFeedback(DWORD effect) = 0;
};
} // namespace wl
