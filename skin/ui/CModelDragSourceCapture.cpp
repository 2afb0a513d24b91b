/*
 * Wraps the base class's drag in a capture, and after each call that may delete this object asks
 * the guard before touching a member again.
 */
#include "skin/ui/CModelDragSourceCapture.h"

namespace Orvik::AppEngine
{
int CModelDragSourceCapture::BeginDrag(const Core::C2DPoint& start, const GUI::IMouseEvent& event)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    BeginCapture();
    if (alive.Destroyed())
        return GUI::DragDropOperation::kNone;
    const int operations = CDragDropSourceBase::BeginDrag(start, event);
    if (alive.Destroyed())
        return GUI::DragDropOperation::kNone;
    // No drag came about, so the capture opened above ends here instead of waiting for EndDrag.
    if (operations == GUI::DragDropOperation::kNone)
        EndCapture();
    return operations;
}

void CModelDragSourceCapture::EndDrag(int operation)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    CDragDropSourceBase::EndDrag(operation);
    if (alive.Destroyed())
        return;
    EndCapture();
}
} // namespace Orvik::AppEngine
