#pragma once

#include "foundation/core/Align.h"
#include "foundation/core/IEventProvider.h"

namespace Orvik::Layout
{
// How a parent places one child: alignment, explicit position, relative size
// and flex. The changed event fires after every effective change.
class ILayoutOptions
{
public:
    virtual void SetVAlign(Core::Align::EVAlign align) = 0;
    virtual void SetHAlign(Core::Align::EHAlign align) = 0;
    virtual void SetHPosition(int x) = 0;
    virtual void SetVPosition(int y) = 0;
    // A fraction of the parent's inner size; negative means none.
    virtual void SetRelativeWidth(float width) = 0;
    virtual void SetRelativeHeight(float height) = 0;
    // A share of the parent's free space along its main axis; 0 is rigid.
    virtual void SetFlex(float flex) = 0;
    virtual Core::Align::EVAlign GetVAlign() const = 0;
    virtual Core::Align::EHAlign GetHAlign() const = 0;
    virtual int GetHPosition() const = 0;
    virtual int GetVPosition() const = 0;
    virtual float GetRelativeWidth() const = 0;
    virtual float GetRelativeHeight() const = 0;
    virtual float GetFlex() const = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~ILayoutOptions() = default;
};
} // namespace Orvik::Layout
