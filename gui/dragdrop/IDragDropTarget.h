#pragma once

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/C2DPoint.h"

namespace Orvik::System
{
class IClipboard;
}

namespace Orvik::GUI
{
class IMouseEvent;

// Where drags over a widget may drop. The mouse events carry the drag's key
// state and the pointer in logical client coordinates of the widget.
class IDragDropTarget
{
public:
    virtual bool IsDropTargetAt(const Core::C2DPoint& point) = 0;
    virtual Containers::IConstValueIterator<const char*>* CreateFormatsIterator() = 0;
    virtual int DragEnter(System::IClipboard* data, const IMouseEvent& event, int allowed) = 0;
    virtual int DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed) = 0;
    virtual void DragLeave() = 0;
    // The operation a drop here would have; 0 refuses.
    virtual int QueryDrop(System::IClipboard* data, const IMouseEvent& event, int allowed) = 0;
    // The operation performed.
    virtual int Drop(System::IClipboard* data, const IMouseEvent& event, int allowed) = 0;
    virtual ~IDragDropTarget() = default;
};
} // namespace Orvik::GUI
