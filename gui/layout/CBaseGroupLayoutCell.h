#pragma once

#include "foundation/core/TCommand.h"
#include "gui/layout/CLayoutCell.h"
#include "gui/layout/IGroupLayoutCell.h"

namespace Orvik::Layout
{
// What groups and tables share: margins, base size, automatic sizing,
// internal alignment, the child size helpers and the measuring.
class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
{
public:
    CBaseGroupLayoutCell(const Core::C2DSize& baseSize, int hMargin, int vMargin);

    void Measure() override;

    void SetAutoWidth(bool autoWidth) override;
    void SetAutoHeight(bool autoHeight) override;
    void SetBaseSize(const Core::C2DSize& size) override;
    void SetBaseWidth(int width) override;
    void SetBaseHeight(int height) override;
    void SetInternalAlignment(int hAlign, int vAlign) override;
    void SetInternalHAlign(int align) override;
    int GetInternalHAlign() const override { return m_hAlign; }
    void SetInternalVAlign(int align) override;
    int GetInternalVAlign() const override { return m_vAlign; }
    void SetHMargin(int margin) override;
    int GetHMargin() const override { return m_margins.width; }
    void SetVMargin(int margin) override;
    int GetVMargin() const override { return m_margins.height; }

    // Both dimensions follow the content, or neither.
    virtual void SetAutoSize(bool autoSize);
    // Brings the content size up to date, measuring the children first when
    // asked.
    virtual void ComputeContentSize(bool remeasure) = 0;
    // The child's size times its scaling; a measured relative dimension
    // counts only with the child's minimum.
    virtual Core::C2DSize GetElementSize(const CLayoutElement& element, bool remeasure);

    Core::C2DSize GetBaseSize() const { return m_baseSize; }
    Core::C2DSize GetContentSize() const { return m_contentSize; }

protected:
    // Where a child placed at (x, y) inside the margins lies in the host's
    // coordinates.
    Core::C2DDoublePoint GetChildOrigin(int x, int y) const;
    void ConnectOptions(CLayoutOptions& options);
    void DisconnectOptions(CLayoutOptions& options);
    // Lets go of a child taken out of the layout: disconnects its options and
    // deletes it when owned and asked to, or else detaches it from this cell.
    void ReleaseElement(CLayoutElement& element, bool deleteOwned);

    Core::C2DSize m_margins;
    Core::C2DSize m_baseSize;
    int m_hAlign = Core::Align::kLeft;
    int m_vAlign = Core::Align::kTop;
    bool m_autoWidth = true;
    bool m_autoHeight = true;
    Core::C2DSize m_contentSize;

private:
    void OnOptionsChanged() { Relayout(); }

    Core::TCommand<CBaseGroupLayoutCell> m_relayoutCommand;
};
} // namespace Orvik::Layout
