#pragma once

#include "foundation/core/C2DDoublePoint.h"
#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DVector.h"
#include "foundation/graphics/I2DSize.h"

namespace Orvik::Layout
{
class IGroupLayoutCell;
class ILayoutOptions;

// A node of a layout tree: a rectangle with a size, a position inside its
// parent, an origin in the coordinates of the host that owns the tree, size
// limits, a display flag and a scaling factor. SetSize is the measured-size
// entry: it keeps fixed dimensions and limits and starts no layout.
class ILayoutCell : public virtual Graphics::I2DSize
{
public:
    // Removes every child.
    virtual void Clear() = 0;
    // LayoutAt with the stored origin.
    virtual void UpdateLayout() = 0;
    // Measures, then arranges at the origin with position (0, 0): the entry
    // for the root of a tree.
    virtual void LayoutAt(const Core::C2DDoublePoint& origin) = 0;
    // Brings the size up to date from the content when it is dirty.
    virtual void Measure() = 0;
    // Applies the effective display state to what the cell shows.
    virtual void ApplyDisplay() = 0;
    // Places the cell and its children.
    virtual void Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position) = 0;
    virtual ILayoutCell* GetParentCell() = 0;
    // Called by the parent: the options belong to the parent's element.
    virtual void SetParentCell(IGroupLayoutCell* parent, ILayoutOptions* options) = 0;
    // Leaves the parent without being deleted.
    virtual void DetachFromParent() = 0;
    virtual void SetDisplayed(bool displayed) = 0;
    virtual bool IsDisplayed() const = 0;
    // Displayed, and so is every ancestor.
    virtual bool IsEffectivelyDisplayed() const = 0;
    virtual void SetScaling(double scaling) = 0;
    virtual double GetScaling() const = 0;
    // The own factor times those of every ancestor.
    virtual double GetEffectiveScaling() const = 0;
    // While on, every change lays the tree out at once.
    virtual void SetAutoLayout(bool enable, bool relayoutNow) = 0;
    virtual bool IsAutoLayout() const = 0;
    virtual void Relayout() = 0;
    // Gives the previous setting; switching on notifies what changed meanwhile.
    virtual bool SetEventsEnabled(bool enabled) = 0;
    // Brackets a batch of changes that is laid out once, at the outermost end.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // Ends a batch without laying it out, for a batch that removes what goes
    // away with the cell's skin: its changes wait for the next layout.
    virtual void EndUpdateWithoutLayout() = 0;
    // Inside the parent, as last arranged.
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
    virtual void SetFixedSize(const Core::C2DSize& size) = 0;
    // Only the height of the size is used.
    virtual void SetFixedHeight(const Core::C2DSize& size) = 0;
    // Only the width of the size is used.
    virtual void SetFixedWidth(const Core::C2DSize& size) = 0;
    // A negative dimension means no limit.
    virtual void SetMaxSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMaxSize() const = 0;
    virtual void SetMinSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMinSize() const = 0;
    virtual Core::C2DVector GetOffset() const = 0;
    // Moves what the cell contains, in the parent's units.
    virtual void SetOffset(const Core::C2DVector& offset) = 0;
};
} // namespace Orvik::Layout
