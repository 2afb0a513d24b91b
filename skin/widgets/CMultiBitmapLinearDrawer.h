#pragma once

#include "graphics/C2DGraphicsBase.h"
#include "graphics/CImageCatalog.h"

namespace Orvik::DataModel::GUIWidgets
{
// A track drawn from two pictures per state: the part up to the value from
// the selected picture, the rest from the normal one, with fixed end caps
// (before: left or bottom, after: right or top). Reversed, the two pictures
// swap, so the selected part grows from the other end as the value falls.
// Each setter asks for a redraw of the whole drawer only on a change.
class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
{
public:
    explicit CMultiBitmapLinearDrawer(int states);

    Graphics::CDynamicImageCatalog& GetNormalCatalog() { return m_normal; }
    Graphics::CDynamicImageCatalog& GetSelectedCatalog() { return m_selected; }

    void SetValue(float value);
    float GetValue() const { return m_value; }
    void SetState(int state);
    int GetState() const { return m_state; }
    void SetReversed(bool reversed);
    bool IsReversed() const { return m_reversed; }
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const { return m_horizontal; }
    void SetMarginBefore(int pixels);
    int GetMarginBefore() const { return m_before; }
    void SetMarginAfter(int pixels);
    int GetMarginAfter() const { return m_after; }
    // The largest width and height among the pictures of both catalogs.
    void FitToImages();
    // The rectangle drawn from the selected picture (for partial redraws).
    Core::C2DRectangle GetSelectedRegion() const;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override;

private:
    int TrackLength() const;
    int Fill() const;
    // The selected and the normal catalog, exchanged when reversed.
    Graphics::CDynamicImageCatalog& Lit() { return m_reversed ? m_normal : m_selected; }
    Graphics::CDynamicImageCatalog& Unlit() { return m_reversed ? m_selected : m_normal; }
    void DrawPiece(Graphics::CDynamicImageCatalog& catalog, Graphics::IDrawSurface& surface,
                   const Core::C2DRectangle& piece, int shift);

    Graphics::CDynamicImageCatalog m_normal;
    Graphics::CDynamicImageCatalog m_selected;
    float m_value = 0.0f;
    int m_state = 0;
    bool m_reversed = false;
    bool m_horizontal = false;
    int m_before = 0;
    int m_after = 0;
};
} // namespace Orvik::DataModel::GUIWidgets
