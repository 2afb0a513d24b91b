#pragma once

#include "datamodel/core/TIValue.h"
#include "gui/IWidgetBase.h"

namespace Orvik::Containers
{
template <class T> class I2WaysIterator;
}

namespace Orvik::Graphics
{
class I2DGraphics;
}

namespace Orvik::GUI
{
class IDragDropSource;
class IDragDropTarget;
class IInputManager;
class IKeyboardTarget;
class IMouseTarget;

// A node of a tree of window-less widgets that one native widget shows and
// feeds with input. Positions are relative to the light parent.
class ILightWidget : public virtual IWidgetBase
{
public:
    // The input manager of the tree.
    virtual IInputManager* GetInputManager() = 0;
    // Attaches the widget under a light parent (null detaches it), above the
    // sibling or on top.
    virtual void SetParent(ILightWidget* parent, int owned, ILightWidget* sibling) = 0;
    // Makes the widget the root of a tree shown by the host.
    virtual void SetHost(IWidget* host, IInputManager* manager) = 0;
    virtual Core::C2DPoint GetScreenPosition() = 0;
    // Notified when the widget's or an ancestor's visibility changed.
    virtual Core::IEventProvider& GetShownChangedEvent() = 0;
    // Fire the event of the widget and of all its descendants.
    virtual void NotifyShownChanged() = 0;
    virtual void NotifyWindowPositionChanged() = 0;
    virtual ILightWidget* GetLightParent() = 0;
    virtual void AddChild(ILightWidget* child, int owned, ILightWidget* sibling) = 0;
    // Gives whether the widget owned the child.
    virtual int RemoveChild(ILightWidget* child) = 0;
    virtual void RemoveAllChildren() = 0;
    // Owned by the caller; the tree must not change while it is used.
    virtual Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() = 0;
    virtual const Graphics::I2DGraphics& GetConstGraphics() const = 0;
    virtual Graphics::I2DGraphics& GetGraphics() = 0;
    // The widget with its descendants.
    virtual const Graphics::I2DGraphics& GetConstRecursiveGraphics() const = 0;
    virtual Graphics::I2DGraphics& GetRecursiveGraphics() = 0;
    virtual IKeyboardTarget* GetKeyboardTarget() = 0;
    virtual IMouseTarget* GetMouseTarget() = 0;
    virtual IDragDropSource* GetDragSourceAt(const Core::C2DPoint& point) = 0;
    virtual IDragDropTarget* GetDropTargetAt(const Core::C2DPoint& point) = 0;
    virtual Core::TIValue<IWidgetBase::EWidgetState>& GetWidgetState() = 0;
    // Draws the widget with its descendants through a kept off-screen bitmap.
    virtual void SetBuffered(bool buffered) = 0;
    virtual bool IsBuffered() const = 0;
    // A compositing operator (the cairo numbering; 2 is over).
    virtual void SetDrawMode(int mode) = 0;
    virtual int GetDrawMode() const = 0;
};
} // namespace Orvik::GUI
