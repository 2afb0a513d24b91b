#pragma once

#include "foundation/core/C2DPoint.h"
#include "gui/dragdrop/IClipboardDataProvider.h"

namespace Orvik::Graphics
{
class I2DGraphics;
}

namespace Orvik::GUI
{
class IMouseEvent;

// Where drags of a widget start.
class IDragDropSource : public virtual IClipboardDataProvider
{
public:
    // A logical client point of the widget.
    virtual bool IsDragSourceAt(const Core::C2DPoint& point) = 0;
    virtual Graphics::I2DGraphics* GetDragImage() = 0;
    // The point of the image under the pointer's start point.
    virtual Core::C2DPoint GetDragImageOrigin() = 0;
    virtual bool HasFormat(const char* format) = 0;
    // The allowed operations; 0 refuses the drag.
    virtual int BeginDrag(const Core::C2DPoint& start, const IMouseEvent& event) = 0;
    // True when the source set the cursor itself.
    virtual bool GiveFeedback(int operation) = 0;
    // Every drag ends here: with the operation performed, or none.
    virtual void EndDrag(int operation) = 0;
};
} // namespace Orvik::GUI
