#pragma once

#include "foundation/core/C2DPoint.h"
#include "gui/controls/CMenuBase.h"

namespace Orvik::GUI
{
class IObject;

// A context menu shown at a screen point.
class CPopupMenu : public CMenuBase
{
public:
    CPopupMenu();

    // Shows the menu at the logical screen point for the owner window and
    // waits for the choice, whose action runs before the answer: the chosen
    // item's position in its own menu, -1 when nothing was chosen.
    virtual int Track(wl::HWND owner, const Core::C2DPoint& screenPoint);
    // The same for the window of a widget or top-level window.
    virtual int TrackForWidget(IObject* object, const Core::C2DPoint& screenPoint);
};
} // namespace Orvik::GUI
