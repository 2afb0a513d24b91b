/*
 * Draws a track in up to four pieces, before cap, fill, rest and after cap, each cut from one of
 * two pictures for the current state. Fill rounds the value to pixels, and both Draw and
 * GetSelectedRegion build on it, so the reported region agrees with what is drawn. Lit and Unlit
 * pick the catalogs with the direction already taken into account.
 */
#include "skin/widgets/CMultiBitmapLinearDrawer.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{
CMultiBitmapLinearDrawer::CMultiBitmapLinearDrawer(int states) : m_normal(states), m_selected(states) {}

void CMultiBitmapLinearDrawer::SetValue(float value)
{
    // The value is not clamped here; Fill stays inside the track only for values from 0 to 1.
    if (value == m_value)
        return;
    m_value = value;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    m_reversed = reversed;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetHorizontal(bool horizontal)
{
    if (horizontal == m_horizontal)
        return;
    m_horizontal = horizontal;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetMarginBefore(int pixels)
{
    if (pixels == m_before)
        return;
    m_before = pixels;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetMarginAfter(int pixels)
{
    if (pixels == m_after)
        return;
    m_after = pixels;
    Invalidate();
}

void CMultiBitmapLinearDrawer::FitToImages()
{
    Core::C2DSize size;
    // Pictures of all states count, so a change of state needs no new size.
    for (const Graphics::CDynamicImageCatalog* catalog : {&m_normal, &m_selected})
        for (int i = 0; i < catalog->GetCount(); ++i)
        {
            const Core::C2DSize image = catalog->GetImageSize(i);
            size.width = std::max(size.width, image.width);
            size.height = std::max(size.height, image.height);
        }
    SetSize(size);
}

int CMultiBitmapLinearDrawer::TrackLength() const
{
    const Core::C2DSize size = GetSize();
    // Caps larger than the drawer make this negative; DrawPiece then skips the fill and the rest.
    return (m_horizontal ? size.width : size.height) - m_after - m_before;
}

int CMultiBitmapLinearDrawer::Fill() const
{
    return static_cast<int>(static_cast<float>(TrackLength()) * m_value + 0.5f);
}

Core::C2DRectangle CMultiBitmapLinearDrawer::GetSelectedRegion() const
{
    const Core::C2DSize size = GetSize();
    // The before cap counts as filled once the value leaves 0, the after cap only at exactly 1.
    // With a width of 100 and caps of 4, value 0 gives 0, 0.5 gives 46 + 4 = 50, and 1 gives 92 +
    // 8 = 100.
    const int lit = Fill() + (m_value != 0.0f ? m_before : 0) + (m_value == 1.0f ? m_after : 0);
    if (m_horizontal)
        return m_reversed ? Core::C2DRectangle(lit, 0, size.width - lit, size.height)
                          : Core::C2DRectangle(0, 0, lit, size.height);
    return m_reversed ? Core::C2DRectangle(0, 0, size.width, size.height - lit)
                      : Core::C2DRectangle(0, size.height - lit, size.width, lit);
}

void CMultiBitmapLinearDrawer::DrawPiece(Graphics::CDynamicImageCatalog& catalog,
                                         Graphics::IDrawSurface& surface, const Core::C2DRectangle& piece,
                                         int shift)
{
    // Caps of 0 pixels and an empty fill or rest end here.
    if (piece.width <= 0 || piece.height <= 0)
        return;
    // Only the source moves by shift; the piece still lands at its own place.
    catalog.DrawImagePartInt(m_state, surface,
                             Core::C2DRectangle(piece.x + shift, piece.y, piece.width, piece.height),
                             Core::C2DPoint(piece.x, piece.y));
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    const int fill = Fill();
    const int rest = TrackLength() - fill;
    Graphics::CDynamicImageCatalog& beforeCap = m_value != 0.0f ? Lit() : Unlit();
    Graphics::CDynamicImageCatalog& afterCap = m_value == 1.0f ? Lit() : Unlit();
    if (m_horizontal)
    {
        // The fill shows the right end of a picture wider than the track.
        const int shift = std::max(0, Lit().GetImageSize(m_state).width - size.width);
        DrawPiece(beforeCap, surface, Core::C2DRectangle(0, 0, m_before, size.height), 0);
        // For a picture 120 wide in a drawer of 100, shift is 20, so behind a before cap of 4 the
        // fill starts at picture column 24.
        DrawPiece(Lit(), surface, Core::C2DRectangle(m_before, 0, fill, size.height), shift);
        DrawPiece(Unlit(), surface, Core::C2DRectangle(m_before + fill, 0, rest, size.height), 0);
        DrawPiece(afterCap, surface, Core::C2DRectangle(size.width - m_after, 0, m_after, size.height), 0);
        return;
    }
    // From top to bottom the order is turned round: the after cap comes first and the fill grows
    // up from the before cap.
    DrawPiece(afterCap, surface, Core::C2DRectangle(0, 0, size.width, m_after), 0);
    DrawPiece(Unlit(), surface, Core::C2DRectangle(0, m_after, size.width, rest), 0);
    DrawPiece(Lit(), surface, Core::C2DRectangle(0, m_after + rest, size.width, fill), 0);
    DrawPiece(beforeCap, surface, Core::C2DRectangle(0, size.height - m_before, size.width, m_before), 0);
}

bool CMultiBitmapLinearDrawer::IsOpaque(const Core::C2DPoint& point) const
{
    const Core::C2DSize image = m_normal.GetImageSize(m_state);
    bool lit;
    // At 0.5 a picture 100 wide is split after column 49; vertically the lit half is the lower
    // one.
    if (m_horizontal)
        lit = point.x < static_cast<int>(static_cast<float>(image.width) * m_value + 0.5f);
    else
        lit = point.y >= image.height - static_cast<int>(static_cast<float>(image.height) * m_value + 0.5f);
    // Lit and Unlit are not const, so their swap is spelled out again here.
    const Graphics::CDynamicImageCatalog& selected = m_reversed ? m_normal : m_selected;
    const Graphics::CDynamicImageCatalog& normal = m_reversed ? m_selected : m_normal;
    return (lit ? selected : normal).HitTest(m_state, point, Core::C2DPoint());
}

bool CMultiBitmapLinearDrawer::SetOpacity(double opacity)
{
    // Both calls run before the results are combined; joining the calls with && would skip the
    // second picture when the first fails.
    const bool normal = m_normal.SetImageOpacity(m_state, opacity);
    const bool selected = m_selected.SetImageOpacity(m_state, opacity);
    return normal && selected;
}

bool CMultiBitmapLinearDrawer::IsTransparent() const
{
    // Either picture may show, so one transparent picture is enough.
    return m_normal.IsImageTransparent(m_state) || m_selected.IsImageTransparent(m_state);
}
} // namespace Orvik::DataModel::GUIWidgets
