#pragma once

#include "foundation/core/C2DPoint.h"
#include "windowing/core/Types.h"

#include <memory>
#include <vector>

namespace Orvik::GUI
{
class IDragDropSource;
class IDragDropTarget;
class IMouseEvent;

// The drag sources and drop targets of one native widget, connected with the
// layer's drag and drop: the window is registered as a drop target while the
// widget has framework drop targets, and a left-button drag from a source
// runs the modal drag loop. The helper, its window's widget and the source of
// a drag may all be destroyed during the loop: nothing destroyed is touched
// after it, and every drag the source began ends with EndDrag.
class CWin32DragDropHelper
{
public:
    CWin32DragDropHelper();
    CWin32DragDropHelper(const CWin32DragDropHelper&) = delete;
    CWin32DragDropHelper& operator=(const CWin32DragDropHelper&) = delete;
    ~CWin32DragDropHelper();

    bool AddDragSource(IDragDropSource* source);
    bool RemoveDragSource(IDragDropSource* source);
    bool AddDropTarget(IDragDropTarget* target);
    bool RemoveDropTarget(IDragDropTarget* target);
    void SetWindow(wl::HWND window);
    wl::HWND GetWindow() const { return m_window; }

    IDragDropSource* FindDragSourceAt(const Core::C2DPoint& point);
    IDragDropTarget* FindDropTargetAt(const Core::C2DPoint& point);

    // A left-button press: the source under it becomes the drag candidate.
    bool OnMouseDown(const IMouseEvent& event);
    // A move with a button down: starts the drag once the pointer left the
    // drag rectangle; true when a drag ran.
    bool OnMouseDrag(const IMouseEvent& event);
    void ClearDragCandidate();

    // What the objects of a drag share with the helper: the source of the
    // drag, cleared when it goes away, and whether the helper still lives.
    struct DragState
    {
        IDragDropSource* source = nullptr;
        bool helperAlive = true;
    };

private:
    class CDropTarget;

    void RegisterDropTarget();
    void RevokeDropTarget();

    std::vector<IDragDropSource*> m_sources;
    std::vector<IDragDropTarget*> m_targets;
    wl::HWND m_window = nullptr;
    CDropTarget* m_dropTarget = nullptr;
    IDragDropSource* m_candidate = nullptr;
    Core::C2DPoint m_mouseDown;
    std::shared_ptr<DragState> m_drag;
};
} // namespace Orvik::GUI
