/*
 * Assembles a slider from a parameter control, a pushed state, graphics and input handlers, and
 * keeps the pixel range of mouse and keyboard equal to the usable track length. The track's size
 * event, a new direction and new margins all lead to OnTrackResized.
 */
#include "skin/widgets/CSkinLinearParamSlider.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{
CSkinLinearParamSlider::CSkinLinearParamSlider(Controls::IParamCapture* param, System::ITimerProvider* timers)
    : m_control(param), m_state(*this), m_graphics(m_control, GetWidgetState()),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_state, m_control, &m_graphics, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_control),
      m_trackResized(this, &CSkinLinearParamSlider::OnTrackResized)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_graphics.GetTrack().GetSizeChangedEvent().AddListener(&m_trackResized);
    // Sets the first range without waiting for a resize. During construction this runs the version
    // of this class, not an override further down.
    OnTrackResized();
}

CSkinLinearParamSlider::~CSkinLinearParamSlider()
{
    m_graphics.GetTrack().GetSizeChangedEvent().RemoveAllOf(&m_trackResized);
    DisconnectGraphics();
}

void CSkinLinearParamSlider::SetHorizontal(bool horizontal)
{
    m_graphics.SetHorizontal(horizontal);
    m_mouse.SetHorizontal(horizontal);
    OnTrackResized();
}

void CSkinLinearParamSlider::SetMargins(int before, int after)
{
    m_graphics.GetTrack().SetMarginBefore(before);
    m_graphics.GetTrack().SetMarginAfter(after);
    OnTrackResized();
}

void CSkinLinearParamSlider::SetPixelRange(int pixels)
{
    m_mouse.SetPixelRange(pixels);
    m_keyboard.SetPixelRange(pixels);
}

void CSkinLinearParamSlider::OnTrackResized()
{
    const CMultiBitmapLinearDrawer& track = m_graphics.GetTrack();
    const Core::C2DSize size = track.GetSize();
    const int along = track.IsHorizontal() ? size.width : size.height;
    // A track of 200 with caps of 10 and 15 gives 175; caps longer than the track give 0 instead
    // of a negative range.
    SetPixelRange(std::max(0, along - track.GetMarginBefore() - track.GetMarginAfter()));
}
} // namespace Orvik::DataModel::GUIWidgets
