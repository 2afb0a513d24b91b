#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/IEventProvider.h"
#include "foundation/core/TIArgEventProvider.h"
#include "foundation/graphics/I2DSize.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class IEvent;

// What every visible thing of the window system offers: widgets, light
// widgets and top-level windows. Positions and sizes are logical units.
class IObject : public virtual Core::IEnable, public virtual Graphics::I2DSize
{
public:
    // The top-level window that holds the object (a window: its owner).
    virtual wl::HWND GetOwnerWindowHandle() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // The object and all its ancestors are visible.
    virtual bool IsShown() const = 0;
    virtual Core::IEventProvider& GetVisibilityChangedEvent() = 0;
    // Relative to the parent.
    virtual void SetPosition(const Core::C2DPoint& position) = 0;
    virtual void MoveBy(const Core::C2DPoint& offset) = 0;
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual void BringToFront() = 0;
    virtual bool IsTransparent() const = 0;
    // False gives the focus up when the object has it.
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() const = 0;
    virtual Core::IEventProvider& GetFocusChangedEvent() = 0;
    // Clamped to 0..1; 1 by default.
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;
    // Every native message the object processed.
    virtual Core::TIArgEventProvider<const IEvent&>& GetEventProvider() = 0;
};
} // namespace Orvik::GUI
