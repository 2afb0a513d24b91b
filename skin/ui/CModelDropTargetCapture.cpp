/*
 * Keeps a capture on while the base class accepts the drag over the widget. DragEnter opens it
 * before asking the base class, DragOver opens or ends it as the answer changes, and DragLeave and
 * Drop end it. The calls made here may delete this object, so the local guard scope is asked
 * before a member is used again.
 */
#include "skin/ui/CModelDropTargetCapture.h"

namespace Orvik::AppEngine
{
int CModelDropTargetCapture::Follow(int operation)
{
    if (operation == GUI::DragDropOperation::kNone)
        EndCapture();
    return operation;
}

int CModelDropTargetCapture::DragEnter(System::IClipboard* data, const GUI::IMouseEvent& event, int allowed)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    BeginCapture();
    if (alive.Destroyed())
        return GUI::DragDropOperation::kNone;
    const int operation = CDragDropTargetBase::DragEnter(data, event, allowed);
    return alive.Destroyed() ? GUI::DragDropOperation::kNone : Follow(operation);
}

int CModelDropTargetCapture::DragOver(System::IClipboard* data, const GUI::IMouseEvent& event, int allowed)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    const int operation = CDragDropTargetBase::DragOver(data, event, allowed);
    if (alive.Destroyed())
        return GUI::DragDropOperation::kNone;
    // A drag refused on entry, whose capture Follow has ended, can be accepted at a later
    // position; the capture then starts again here.
    if (operation != GUI::DragDropOperation::kNone)
    {
        BeginCapture();
        if (alive.Destroyed())
            return GUI::DragDropOperation::kNone;
    }
    return Follow(operation);
}

void CModelDropTargetCapture::DragLeave()
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    CDragDropTargetBase::DragLeave();
    if (!alive.Destroyed())
        EndCapture();
}

int CModelDropTargetCapture::Drop(System::IClipboard* data, const GUI::IMouseEvent& event, int allowed)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    BeginCapture();
    if (alive.Destroyed())
        return GUI::DragDropOperation::kNone;
    const int operation = CDragDropTargetBase::Drop(data, event, allowed);
    if (!alive.Destroyed())
        EndCapture();
    // The base class's result is returned even if the drop deleted this object, whereas DragOver
    // answers kNone in that case.
    return operation;
}
} // namespace Orvik::AppEngine
