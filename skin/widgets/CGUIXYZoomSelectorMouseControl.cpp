/*
 * Turns pointer gestures into changes of the selector's zoom and offset parameters. A left press
 * either resets all four or anchors a selection, which dragging stretches and the release hands to
 * Zoom. Captures opened by a press are closed by the matching release, except for a modifier
 * reset, which opens and closes them within the press. The m_selecting flag tells the release
 * which of the two happened.
 */
#include "skin/widgets/CGUIXYZoomSelectorMouseControl.h"

#include "skin/widgets/CGUIXYZoomSelector.h"

#include "gui/IMouseEvent.h"
#include "gui/Keys.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
std::array<Controls::CParamControl*, 4> ZoomControls(CGUIXYZoomSelector& selector)
{
    return {&selector.GetXZoomControl(), &selector.GetYZoomControl(), &selector.GetXOffsetControl(),
            &selector.GetYOffsetControl()};
}

// Drops the fraction; callers add 0.5 beforehand, so 10.6 becomes 11.1 and then 11.
int Rounded(double value)
{
    return static_cast<int>(std::trunc(value));
}
} // namespace

Core::C2DRectangle RectangleBetween(const Core::C2DPoint& a, const Core::C2DPoint& b)
{
    // The + 1 counts both corner pixels: corners at x 10 and 4 give x 4 and width 7, and equal
    // corners give a rectangle of one pixel, never an empty one.
    return Core::C2DRectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1,
                              std::abs(b.y - a.y) + 1);
}

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next,
                                                               CGUIXYZoomSelector& selector)
    : CMouseCoordinatesMouseControl(next, selector.GetSelectorGraphics(), selector.GetXControl(),
                                    selector.GetYControl()),
      m_selector(selector), m_selecting(false), m_resetModifier(GUI::kModifierAlt)
{
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    const auto controls = ZoomControls(m_selector);
    if (event.IsKeyDown(static_cast<GUI::EModifierKey>(m_resetModifier)))
    {
        // Each step runs over all four controls before the next begins, so every reset happens
        // while all the captures are open.
        for (Controls::CParamControl* control : controls)
            control->BeginCapture();
        for (Controls::CParamControl* control : controls)
            control->ResetToDefault();
        for (Controls::CParamControl* control : controls)
            control->EndCapture();
    }
    else
    {
        m_selecting = true;
        m_anchor = event.GetPosition();
        m_selector.GetSelectorGraphics().SetSelection(RectangleBetween(m_anchor, m_anchor));
        // These captures stay open for the whole drag and are closed in OnLeftButtonUp.
        for (Controls::CParamControl* control : controls)
            control->BeginCapture();
    }
    CMouseTarget::OnLeftButtonDown(event);
}

bool CGUIXYZoomSelectorMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_selecting)
        m_selector.GetSelectorGraphics().SetSelection(RectangleBetween(m_anchor, event.GetPosition()));
    // A drag also counts as a move, so x and y keep following the pointer while the selection
    // grows.
    OnMouseMove(event);
    return true;
}

// Works in fractions of the content: pixel p shows (p / (w - 1) + (zoom - 1) * offset) / zoom. The
// zooms are written first, then the offsets that bring the selection's middle to the middle of the
// display. Width and height must both exceed 1, as w - 1 and h - 1 are divisors.
void CGUIXYZoomSelectorMouseControl::Zoom(const Core::C2DPoint& point)
{
    CGUIXYZoomSelectorGraphics& graphics = m_selector.GetSelectorGraphics();
    const Core::C2DSize size = graphics.GetSize();
    const double w = size.width;
    const double h = size.height;
    const double zx = m_selector.GetXControl().GetZoom();
    const double ox = m_selector.GetXControl().GetOffset();
    const double zy = m_selector.GetYControl().GetZoom();
    const double oy = m_selector.GetYControl().GetOffset();
    // The end stays on the zoomed content.
    const double sx = (zx - 1.0) * ox;
    // Pixel rows count downwards while the y parameter grows upwards, hence 1 - oy: sy is the
    // share hidden above the top edge, as sx is the share hidden at the left.
    const double sy = (1.0 - oy) * (zy - 1.0);
    Core::C2DPoint end = point;
    end.x = std::max(end.x, Rounded(-(w - 1) * sx + 0.5));
    end.x = std::min(end.x, Rounded((zx - sx) * (w - 1) + 0.5));
    end.y = std::max(end.y, Rounded(-(h - 1) * sy + 0.5));
    end.y = std::min(end.y, Rounded((zy - sy) * (h - 1) + 0.5));
    const Core::C2DRectangle r = RectangleBetween(m_anchor, end);
    graphics.SetSelection(r);
    const double cx = ((r.x + r.width + r.x) * 0.5 / (w - 1) + (zx - 1.0) * ox) / zx;
    const double cy = (1.0 - (r.y + r.height + r.y) * 0.5 / (h - 1) + (zy - 1.0) * oy) / zy;
    // A selection one pixel wide, as from a plain click, keeps the zoom. Otherwise 50 of 200
    // pixels at zoom 1 give zoom 4.
    double nzx = zx * (r.width > 1 ? w / r.width : 1.0);
    double nzy = zy * (r.height > 1 ? h / r.height : 1.0);
    if (Controls::IParamCapture* const param = m_selector.GetXZoomControl().GetEditableParam())
    {
        param->SetValue(nzx);
        // Reads the value back, because the offset below must match the zoom the parameter really
        // holds.
        nzx = param->GetValue();
    }
    if (Controls::IParamCapture* const param = m_selector.GetYZoomControl().GetEditableParam())
    {
        param->SetValue(nzy);
        nzy = param->GetValue();
    }
    // At zoom 1 the divisor is zero and the offset has no effect anyway. Zoom 4 with the centre at
    // 0.25 gives (1 - 0.5) / 3, about 0.17.
    if (nzx != 1.0)
        if (Controls::IParamCapture* const param = m_selector.GetXOffsetControl().GetEditableParam())
            param->SetValue((nzx * cx - 0.5) / (nzx - 1.0));
    if (nzy != 1.0)
        if (Controls::IParamCapture* const param = m_selector.GetYOffsetControl().GetEditableParam())
            param->SetValue((nzy * cy - 0.5) / (nzy - 1.0));
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (m_selecting)
    {
        m_selecting = false;
        const Core::C2DSize size = m_selector.GetSelectorGraphics().GetSize();
        if (size.width > 1 && size.height > 1)
            Zoom(event.GetPosition());
        // Runs even when the display was too small to zoom, so that no capture is left open.
        for (Controls::CParamControl* control : ZoomControls(m_selector))
            control->EndCapture();
        m_selector.GetSelectorGraphics().SetSelection(
            Core::C2DRectangle(event.GetPosition(), Core::C2DSize(0, 0)));
    }
    CMouseTarget::OnLeftButtonUp(event);
}

// Only opens the captures; the reset waits for the release, which also closes them.
void CGUIXYZoomSelectorMouseControl::OnRightButtonDown(const GUI::IMouseEvent&)
{
    for (Controls::CParamControl* control : ZoomControls(m_selector))
        control->BeginCapture();
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonUp(const GUI::IMouseEvent&)
{
    const auto controls = ZoomControls(m_selector);
    for (Controls::CParamControl* control : controls)
        control->ResetToDefault();
    for (Controls::CParamControl* control : controls)
        control->EndCapture();
}
} // namespace Orvik::DataModel::GUIWidgets
