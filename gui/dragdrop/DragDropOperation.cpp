/*
 * Picks a single operation from a permitted set; a modifier counts only if the set includes its
 * operation, so Ctrl with mask 6, move and link, gives move.
 */
#include "gui/dragdrop/DragDropOperation.h"

#include "gui/IMouseEvent.h"

namespace Orvik::GUI
{
int ChooseDropOperation(const IMouseEvent& event, int mask)
{
    using namespace DragDropOperation;
    if (event.IsKeyDown(kModifierCtrl) && (mask & kCopy) != 0)
    {
        return kCopy;
    }
    if (event.IsKeyDown(kModifierAlt) && (mask & kLink) != 0)
    {
        return kLink;
    }
    if ((mask & kMove) != 0)
    {
        return kMove;
    }
    if ((mask & kCopy) != 0)
    {
        return kCopy;
    }
    return (mask & kLink) != 0 ? kLink : kNone;
}
} // namespace Orvik::GUI
