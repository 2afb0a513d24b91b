#pragma once

#include "foundation/core/CDirty.h"
#include "foundation/core/CEventProvider.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/ILayoutCell.h"

namespace Orvik::Layout
{
// What every cell shares: size and limits, display and scaling, the relayout
// protocol with its update brackets and dirty flags, and the size and
// position events. GUI thread only.
class CLayoutCell : public virtual ILayoutCell
{
public:
    // One child of a group or a table row: the cell, the parent's copy of its
    // options, and whether the parent deletes the cell.
    struct CLayoutElement
    {
        CLayoutElement(ILayoutCell* cell, const CLayoutOptions& options, int owned)
            : cell(cell), options(options), owned(owned)
        {
        }

        ILayoutCell* cell;
        CLayoutOptions options;
        int owned;
    };

    CLayoutCell();
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
    void SetSize(const Core::C2DSize& size) override;

    void UpdateLayout() override;
    void LayoutAt(const Core::C2DDoublePoint& origin) override;
    void ApplyDisplay() override {}
    ILayoutCell* GetParentCell() override;
    void SetParentCell(IGroupLayoutCell* parent, ILayoutOptions* options) override;
    void DetachFromParent() override;
    void SetDisplayed(bool displayed) override;
    bool IsDisplayed() const override { return m_displayed; }
    bool IsEffectivelyDisplayed() const override;
    void SetScaling(double scaling) override;
    double GetScaling() const override { return m_scaling; }
    double GetEffectiveScaling() const override;
    void SetAutoLayout(bool enable, bool relayoutNow) override;
    bool IsAutoLayout() const override { return m_autoLayout; }
    void Relayout() override;
    bool SetEventsEnabled(bool enabled) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void EndUpdateWithoutLayout() override;
    Core::C2DPoint GetPosition() const override { return m_position; }
    Core::IEventProvider& GetPositionChangedEvent() override { return m_positionChanged; }
    void SetFixedSize(const Core::C2DSize& size) override;
    void SetFixedHeight(const Core::C2DSize& size) override;
    void SetFixedWidth(const Core::C2DSize& size) override;
    void SetMaxSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMaxSize() const override { return m_maxSize; }
    void SetMinSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMinSize() const override { return m_minSize; }
    Core::C2DVector GetOffset() const override { return m_offset; }
    void SetOffset(const Core::C2DVector& offset) override;

    virtual void OnSizeChanged();
    virtual void OnOffsetChanged();

protected:
    // Placement bookkeeping of every arrangement that shows the cell: stores
    // the origin, clears the position-dirty flag and notifies a new position.
    void Place(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position);
    ILayoutOptions* GetOptions() const { return m_options; }
    bool IsWidthFixed() const { return m_widthFixed; }
    bool IsHeightFixed() const { return m_heightFixed; }
    const Core::C2DDoublePoint& GetOrigin() const { return m_origin; }
    void SetOrigin(const Core::C2DDoublePoint& origin) { m_origin = origin; }

    Core::CDirty m_sizeDirty;
    Core::CDirty m_positionDirty;

private:
    // The size limited by the maximum, then by the minimum.
    Core::C2DSize Clamp(const Core::C2DSize& size) const;

    Core::C2DVector m_offset;
    Core::C2DDoublePoint m_origin;
    Core::C2DPoint m_position;
    Core::C2DSize m_size;
    Core::C2DPoint m_savedPosition;
    Core::C2DSize m_savedSize;
    Core::CEventProvider m_sizeChanged;
    Core::CEventProvider m_positionChanged;
    bool m_eventsEnabled = true;
    bool m_autoLayout = false;
    bool m_savedAutoLayout = false;
    int m_updateDepth = 0;
    bool m_displayed = true;
    bool m_displayChanged = false;
    bool m_scalingChanged = false;
    double m_scaling = 1.0;
    IGroupLayoutCell* m_parent = nullptr;
    ILayoutOptions* m_options = nullptr;
    bool m_widthFixed = false;
    bool m_heightFixed = false;
    bool m_sizeChangePending = false;
    Core::C2DSize m_maxSize{-1, -1};
    Core::C2DSize m_minSize{-1, -1};
};
} // namespace Orvik::Layout
