/*
 * Holds a selection as an origin kept here and a size kept in the outline, and draws the outline
 * shifted to that origin. Redraw requests of the outline are passed on as requests of this
 * graphics.
 */
#include "skin/widgets/CGUIXYZoomSelectorGraphics.h"

#include "skin/widgets/RedrawRequest.h"

#include "graphics/IDrawSurface.h"
#include "graphics/IDrawTransform.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics() : m_relay(this, &CGUIXYZoomSelectorGraphics::Relay)
{
    m_outline.SetColor(Core::CColor(255, 255, 255));
    m_outline.GetRedrawRequestEvent().AddListener(&m_relay);
}

CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics()
{
    // The outline must not keep a pointer to the relay once this object goes.
    m_outline.GetRedrawRequestEvent().RemoveAllOf(&m_relay);
}

void CGUIXYZoomSelectorGraphics::Relay(const Core::C2DRectangle& rectangle)
{
    RequestRedraw(*this, rectangle);
}

Core::C2DRectangle CGUIXYZoomSelectorGraphics::GetSelection() const
{
    return Core::C2DRectangle(m_origin, m_outline.GetSize());
}

void CGUIXYZoomSelectorGraphics::SetSelection(const Core::C2DRectangle& selection)
{
    // Taken before the origin and size change, since the area to wipe can't be worked out
    // afterwards.
    const Core::C2DRectangle old = GetSelection();
    const Core::C2DPoint origin(selection.x, selection.y);
    const Core::C2DSize size(selection.width, selection.height);
    if (origin == m_origin && size == m_outline.GetSize())
        return;
    m_origin = origin;
    m_outline.SetSize(size);
    RequestRedraw(*this, old);
    RequestRedraw(*this, GetSelection());
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface& surface)
{
    surface.SaveState();
    // The outline knows only its size, so the shift puts it in place.
    surface.GetTransform().Translate(m_origin.x, m_origin.y);
    m_outline.Draw(surface);
    surface.RestoreState();
}
} // namespace Orvik::DataModel::GUIWidgets
