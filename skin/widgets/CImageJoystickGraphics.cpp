/*
 * Draws a thumb picture at the place given by two position viewers and tests hits against it.
 * GetThumbPosition turns the viewers' positions, the drawer's size and the margins into the
 * thumb's top left corner, and drawing, hit testing and redraw requests start from that. One
 * command listens to both viewers and to the size: it redraws the remembered rectangle and the new
 * one, then remembers the new corner. A second command redraws the whole drawer when the state,
 * which picks the picture, changes.
 */
#include "skin/widgets/CImageJoystickGraphics.h"

#include "skin/widgets/RedrawRequest.h"

#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSurface.h"

#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
CImageJoystickGraphics::CImageJoystickGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state,
                                               Controls::IParamViewer& x, Controls::IParamViewer& y)
    : m_images(PushableWidget::kStateCount), m_state(state), m_x(x), m_y(y), m_hMargin(0), m_vMargin(0),
      m_thumbSize(-1, -1), m_thumbMoved(this, &CImageJoystickGraphics::OnThumbMoved),
      m_stateChanged(this, &CImageJoystickGraphics::OnStateChanged)
{
    m_x.GetPositionChangedEvent().AddListener(&m_thumbMoved);
    m_y.GetPositionChangedEvent().AddListener(&m_thumbMoved);
    GetSizeChangedEvent().AddListener(&m_thumbMoved);
    m_state.GetValueChangedEvent().AddListener(&m_stateChanged);
    // m_lastThumb is declared first, so an initializer for it would run before the members that
    // GetThumbPosition reads exist; it is set here instead.
    m_lastThumb = GetThumbPosition();
}

CImageJoystickGraphics::~CImageJoystickGraphics()
{
    // The viewers and the state are still called here, so they must outlive this object.
    m_state.GetValueChangedEvent().RemoveAllOf(&m_stateChanged);
    GetSizeChangedEvent().RemoveAllOf(&m_thumbMoved);
    m_y.GetPositionChangedEvent().RemoveAllOf(&m_thumbMoved);
    m_x.GetPositionChangedEvent().RemoveAllOf(&m_thumbMoved);
}

void CImageJoystickGraphics::SetImage(int state, Graphics::ISharedImageResource* image,
                                      Graphics::ISharedImageResource* mask)
{
    m_images.SetImage(state, image, mask);
}

void CImageJoystickGraphics::SetHMargin(int pixels)
{
    if (pixels == m_hMargin)
        return;
    m_hMargin = pixels;
    m_marginsChanged.Notify();
    Invalidate();
}

void CImageJoystickGraphics::SetVMargin(int pixels)
{
    if (pixels == m_vMargin)
        return;
    m_vMargin = pixels;
    m_marginsChanged.Notify();
    Invalidate();
}

void CImageJoystickGraphics::SetThumbSize(int width, int height)
{
    m_thumbSize = Core::C2DSize(width, height);
}

Core::C2DSize CImageJoystickGraphics::GetThumbSize() const
{
    // The normal picture supplies the size in every state, so the thumb keeps its place when the
    // state changes. Set to (30, -1) with a 20 by 16 picture, the result is 30 by 16.
    const Core::C2DSize image = m_images.GetImageSize(PushableWidget::kNormal);
    return Core::C2DSize(m_thumbSize.width != -1 ? m_thumbSize.width : image.width,
                         m_thumbSize.height != -1 ? m_thumbSize.height : image.height);
}

Core::C2DPoint CImageJoystickGraphics::GetThumbPosition() const
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize thumb = GetThumbSize();
    const double x = m_x.GetPosition();
    const double y = m_y.GetPosition();
    // With a width of 100, margins of 10, a thumb 20 wide and x at 0.5 this is 40 + 10 - 10 = 40.
    // Rows count downwards while y counts upwards, hence the 1.0 - y below.
    const int left =
        static_cast<int>(std::trunc(x * (size.width - 2 * m_hMargin) + 0.5)) + m_hMargin - thumb.width / 2;
    const int top = static_cast<int>(std::trunc((size.height - 2 * m_vMargin) * (1.0 - y) + 0.5)) +
                    m_vMargin - thumb.height / 2;
    return Core::C2DPoint(left, top);
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface& surface)
{
    surface.SaveState();
    Core::C2DPoint position = GetThumbPosition();
    const Core::C2DSize thumb = GetThumbSize();
    const Core::C2DSize image = m_images.GetImageSize(PushableWidget::kNormal);
    // A thumb larger than its picture puts the picture at its bottom right.
    position.x += thumb.width - image.width;
    position.y += thumb.height - image.height;
    // RestoreState takes this clip away again; without the pair it would stay on the caller's
    // surface.
    Graphics::ClipToRect(surface, Core::C2DRectangle(position, image));
    if (!Graphics::IsZeroSized(surface))
        m_images.DrawImagePartInt(m_state.GetValue(), surface, Core::C2DRectangle(Core::C2DPoint(), image),
                                  position);
    surface.RestoreState();
}

bool CImageJoystickGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    const Core::C2DPoint thumb = GetThumbPosition();
    const Core::C2DPoint d(point.x - thumb.x, point.y - thumb.y);
    // With both dimensions left at -1 the current picture's hit test decides; one explicit
    // dimension makes the whole thumb rectangle count.
    if (m_thumbSize.width == -1 && m_thumbSize.height == -1)
        return m_images.HitTest(m_state.GetValue(), d, Core::C2DPoint());
    const Core::C2DSize size = GetThumbSize();
    return d.x >= 0 && d.y >= 0 && d.x < size.width && d.y < size.height;
}

bool CImageJoystickGraphics::SetOpacity(double opacity)
{
    // Pictures of the other states keep their opacity.
    return m_images.SetImageOpacity(m_state.GetValue(), opacity);
}

void CImageJoystickGraphics::OnThumbMoved()
{
    const Core::C2DPoint now = GetThumbPosition();
    const Core::C2DSize thumb = GetThumbSize();
    RequestRedraw(*this, Core::C2DRectangle(m_lastThumb, thumb));
    RequestRedraw(*this, Core::C2DRectangle(now, thumb));
    m_lastThumb = now;
}
} // namespace Orvik::DataModel::GUIWidgets
