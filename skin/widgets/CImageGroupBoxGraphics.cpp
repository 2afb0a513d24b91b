/*
 * Lays nine image parts out as a three by three frame and draws them one after another. SetSize
 * computes the positions and sizes that drawing, part rectangles and clipping then use, so a new
 * picture gets its place only when SetSize runs again. Whether the frame hides what lies behind it
 * depends on which parts have a picture as well as on the pictures themselves.
 */
#include "skin/widgets/CImageGroupBoxGraphics.h"

#include "graphics/CImageElement.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IDrawTransform.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
// The parts' edges that meet another part (1 top, 2 left, 4 bottom, 8 right).
constexpr std::array<int, CImageGroupBoxGraphics::kParts> kSnapEdges{12, 14, 6, 13, 15, 7, 9, 11, 3};

// Picks the four edges and the centre; the corners are left out and so never receive the fill
// mode.
bool IsFilled(int index)
{
    return index == 1 || index == 3 || index == 4 || index == 5 || index == 7;
}
} // namespace

CImageGroupBoxGraphics::CImageGroupBoxGraphics() : m_fillMode(Graphics::CImageGraphics::kFillRepeat)
{
    for (int i = 0; i < kParts; ++i)
    {
        m_parts[i].SetSnapEdges(kSnapEdges[i]);
        if (IsFilled(i))
            m_parts[i].SetFillMode(m_fillMode);
    }
}

void CImageGroupBoxGraphics::SetPartImage(int index, Graphics::ISharedImageResource* image,
                                          Graphics::ISharedImageResource* mask)
{
    if (index < 0 || index >= kParts)
    {
        // Owned now: released with this element.
        const Graphics::CNormalImageElement discarded(image, mask);
        return;
    }
    m_parts[index].SetImage(image, mask);
    Invalidate();
}

void CImageGroupBoxGraphics::SetFillMode(int mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    for (int i = 0; i < kParts; ++i)
        if (IsFilled(i))
            m_parts[i].SetFillMode(mode);
    Invalidate();
}

// The index must lie in 0 to 8, as it isn't checked here; the result is relative to the box.
Core::C2DRectangle CImageGroupBoxGraphics::GetPartRectangle(int index) const
{
    return Core::C2DRectangle(m_positions[index], m_parts[index].GetSize());
}

void CImageGroupBoxGraphics::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    const int W = GetSize().width;
    const int H = GetSize().height;
    std::array<Core::C2DSize, kParts> n;
    for (int i = 0; i < kParts; ++i)
    {
        n[i] = m_parts[i].GetImageSize();
        m_parts[i].SetSize(n[i]);
    }
    // Positions come from natural sizes alone: in a box 100 wide with corners 10 wide, the top
    // edge starts at x 10 and the top-right corner at x 90.
    m_positions = {Core::C2DPoint(0, 0),
                   Core::C2DPoint(n[0].width, 0),
                   Core::C2DPoint(W - n[2].width, 0),
                   Core::C2DPoint(0, n[0].height),
                   Core::C2DPoint(n[3].width, n[1].height),
                   Core::C2DPoint(W - n[5].width, n[2].height),
                   Core::C2DPoint(0, H - n[6].height),
                   Core::C2DPoint(n[6].width, H - n[7].height),
                   Core::C2DPoint(W - n[8].width, H - n[8].height)};
    std::array<Core::C2DSize, kParts> sizes = n;
    // The edge gets what the corners leave: 80 pixels in a box of 100 with corners of 10. In a box
    // of 15 the remainder is -5, so the edge shrinks to 0 and the corners overlap.
    sizes[1].width = std::max(0, W - n[2].width - n[0].width);
    sizes[7].width = std::max(0, W - n[8].width - n[6].width);
    sizes[3].height = std::max(0, H - n[6].height - n[0].height);
    sizes[5].height = std::max(0, H - n[8].height - n[2].height);
    // The centre is bounded by the four edge parts, not by the corners, so edges thinner than the
    // corners give it more room.
    sizes[4] =
        Core::C2DSize(std::max(0, W - n[5].width - n[3].width), std::max(0, H - n[7].height - n[1].height));
    for (int i = 0; i < kParts; ++i)
    {
        m_parts[i].SetSize(sizes[i]);
        const bool middleColumn = i % 3 == 1;
        const bool middleRow = i / 3 == 1;
        // Stretching is switched on only along a direction in which the part keeps its natural
        // size: both for corners, height alone for the top and bottom edges, width alone for the
        // left and right ones, neither for the centre.
        m_parts[i].SetStretchWidth(!middleColumn && sizes[i].width == n[i].width);
        m_parts[i].SetStretchHeight(!middleRow && sizes[i].height == n[i].height);
    }
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface& surface)
{
    for (int i = 0; i < kParts; ++i)
    {
        // Saving and restoring around each part keeps the shifts from adding up.
        surface.SaveState();
        surface.GetTransform().Translate(m_positions[i].x, m_positions[i].y);
        m_parts[i].Draw(surface);
        surface.RestoreState();
    }
}

bool CImageGroupBoxGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    for (const Graphics::CImageGraphics& part : m_parts)
        if (part.IsOpaque(point))
            return true;
    return false;
}

bool CImageGroupBoxGraphics::SetOpacity(double opacity)
{
    bool all = true;
    // The call stands before && all so that a part answering false doesn't keep the later ones
    // from getting the opacity.
    for (Graphics::CImageGraphics& part : m_parts)
        all = part.SetOpacity(opacity) && all;
    return all;
}

// Judges by natural picture sizes, not by the current layout, so the answer doesn't depend on the
// size of the box.
bool CImageGroupBoxGraphics::IsTransparent() const
{
    std::array<bool, kParts> empty{};
    int emptyCount = 0;
    for (int i = 0; i < kParts; ++i)
    {
        const Core::C2DSize natural = m_parts[i].GetImageSize();
        empty[i] = natural.width == 0 || natural.height == 0;
        emptyCount += empty[i] ? 1 : 0;
        // An empty part draws nothing: the layout below decides about it.
        if (!empty[i] && m_parts[i].IsTransparent())
            return true;
    }
    if (emptyCount == kParts)
        return true;
    // A centre on its own spans the whole box when its neighbours take no space, and its own
    // transparency was already ruled out in the loop above.
    if (emptyCount == kParts - 1 && !empty[4])
        return false;
    // A row or column mixing empty and drawn parts leaves holes.
    for (int k = 0; k < 3; ++k)
    {
        // A row that is empty throughout is fine, as the others close up to the edge. With parts 0
        // and 1 drawn and 2 empty, the top-right corner would stay uncovered.
        const bool rowMixed = !(empty[3 * k] == empty[3 * k + 1] && empty[3 * k + 1] == empty[3 * k + 2]);
        const bool columnMixed = !(empty[k] == empty[k + 3] && empty[k + 3] == empty[k + 6]);
        if (rowMixed || columnMixed)
            return true;
    }
    return false;
}

void CImageGroupBoxGraphics::ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                                             const Core::C2DRectangle& clip)
{
    if (!IsTransparent())
    {
        C2DGraphicsBase::ExcludeFromClip(surface, offset, clip);
        return;
    }
    // A box with gaps can't exclude its full rectangle, so each part excludes itself at its own
    // place. This is skipped when the box and the clip don't overlap.
    Core::C2DRectangle area;
    area.Intersect(Core::C2DRectangle(offset, GetSize()), clip);
    if (area.width < 1 || area.height < 1)
        return;
    for (int i = 0; i < kParts && !Graphics::IsZeroSized(surface); ++i)
        m_parts[i].ExcludeFromClip(
            surface, Core::C2DPoint(offset.x + m_positions[i].x, offset.y + m_positions[i].y), clip);
}
} // namespace Orvik::DataModel::GUIWidgets
