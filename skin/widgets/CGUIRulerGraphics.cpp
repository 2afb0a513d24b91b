#include "skin/widgets/CGUIRulerGraphics.h"

#include "graphics/DefaultFont.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IDrawTransform.h"
#include "skin/widgets/GridAxisLines.h"
#include "skin/widgets/controls/IParamViewerConfig.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
// Label offsets stay well inside an int whatever the positions and margins.
int Pixel(double value)
{
    constexpr double kLimit = 1 << 24;
    return static_cast<int>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

// Pixels left free between two labels.
constexpr double kLabelGap = 4.0;

// The step widened to the smallest whole multiple at least extent pixels
// long on a strip of length pixels; 0 when the strip has room for one label
// only.
double LabelStep(double step, double length, double extent)
{
    if (!(length >= 1.0))
    {
        return 0.0;
    }
    const double pixels = step * length;
    const double least = std::max(extent, 1.0);
    return pixels < least ? step * std::ceil(least / pixels) : step;
}

// The positions whose labels start at most one widget extent outside the
// widget: a margin far below zero makes the strip much longer than the
// widget, and walking its labels would then take as long as the strip.
// The extent of one label along the strip, [start, end) in pixels.
struct CLabelSpan
{
    int start;
    int end;
};

// The labels written so far from the origin outwards: a label is taken only
// when it lies at least the gap beyond the last one taken on its side, so
// that no two touch. The first label taken stands on both sides.
class CLabelWalk
{
public:
    // forwards: the label lies towards larger coordinates.
    bool Take(const CLabelSpan& box, bool forwards)
    {
        if (!m_any)
        {
            m_any = true;
            m_after = m_before = box;
            return true;
        }
        if (forwards ? !(m_after.end + kLabelGap <= box.start) : !(box.end + kLabelGap <= m_before.start))
        {
            return false;
        }
        (forwards ? m_after : m_before) = box;
        return true;
    }

private:
    bool m_any = false;
    CLabelSpan m_after{};
    CLabelSpan m_before{};
};

std::pair<double, double> VisiblePositions(double length, int margin, int extent)
{
    return {(-static_cast<double>(extent) - margin) / length, (2.0 * extent - margin) / length};
}
} // namespace

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& axis)
    : m_axis(axis), m_labelText(&m_labelValue), m_textDrawer(m_labelText, false),
      m_font(Graphics::GetDefaultFont().Clone()), m_redrawCommand(this, &CGUIRulerGraphics::Redraw)
{
    m_textDrawer.SetTransparentBackground(true);
    m_textDrawer.SetFont(*m_font);
    m_axis.GetChangedEvent().Connect(&m_redrawCommand);
}

CGUIRulerGraphics::~CGUIRulerGraphics()
{
    m_axis.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
}

void CGUIRulerGraphics::SetOrientation(int orientation)
{
    if (orientation != m_orientation)
    {
        m_orientation = orientation;
        Invalidate();
    }
}

void CGUIRulerGraphics::SetMargin(int margin)
{
    if (margin != m_margin)
    {
        m_margin = margin;
        Invalidate();
    }
}

void CGUIRulerGraphics::SetCentered(bool centered)
{
    if (centered != m_centered)
    {
        m_centered = centered;
        Invalidate();
    }
}

void CGUIRulerGraphics::SetColor(const Core::CColor& color)
{
    if (!(color == m_textDrawer.GetTextColor()))
    {
        m_textDrawer.SetTextColor(color);
        Invalidate();
    }
}

void CGUIRulerGraphics::SetFont(const Graphics::IFont& font)
{
    m_font.reset(font.Clone());
    m_textDrawer.SetFont(*m_font);
    Invalidate();
}

void CGUIRulerGraphics::UpdateSize()
{
    m_textDrawer.SetAutoSizeBoth(true);
    const int height = m_textDrawer.GetSize().height;
    if (height != 0)
    {
        SetSize({GetSize().width, height});
    }
    m_textDrawer.SetAutoSizeBoth(false);
}

void CGUIRulerGraphics::Label(double position)
{
    m_labelValue.SetValue(m_axis.PositionToValue(position));
    m_labelText.Update();
}

template <class At>
void CGUIRulerGraphics::ForEachLabel(double origin, double step, double visibleLow, double visibleHigh, At at)
{
    const double low = std::max(-step / 2.0, visibleLow);
    const double high = std::min(1.0 + step / 2.0, visibleHigh);
    if (origin >= low && origin <= high)
    {
        at(origin, true);
    }
    if (step == 0.0 || !(std::abs(origin) < kMaxStepsFromOrigin * step))
    {
        return;
    }
    // Positions beyond the strip are skipped rather than walked.
    for (double k = std::max(1.0, std::ceil((low - origin) / step)), p = origin + k * step; p <= high;
         ++k, p = origin + k * step)
    {
        at(p, true);
    }
    for (double k = std::max(1.0, std::ceil((origin - high) / step)), p = origin - k * step; p >= low;
         ++k, p = origin - k * step)
    {
        at(p, false);
    }
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Objects::IConstParamInfo* info = m_axis.GetParamInfo();
    if (info == nullptr)
    {
        return;
    }
    const double visible = m_axis.GetVisiblePositionsCount();
    const Core::C2DSize size = GetSize();
    const double span = (m_orientation == kVertical ? size.height : size.width) - 2.0 * m_margin - 1.0;
    const double count = visible == -1.0 ? ContinuousPositionsCount(span) : visible;
    if (!(count > 1.0))
    {
        return;
    }
    m_labelValue.GetWritableInfo().Copy(*info);
    const double origin = LatticeOrigin(m_axis.GetDefaultPosition(false));
    if (m_orientation == kVertical)
    {
        DrawVertical(surface, 1.0 / (count - 1.0), origin);
    }
    else
    {
        DrawHorizontal(surface, 1.0 / (count - 1.0), origin);
    }
}

double CGUIRulerGraphics::LabelExtent(double origin)
{
    double extent = 0.0;
    for (const double position : {origin, 0.0, 1.0})
    {
        Label(position);
        const Core::C2DSize size = m_textDrawer.GetSize();
        extent = std::max<double>(extent, m_orientation == kVertical ? size.height : size.width);
    }
    return extent + kLabelGap;
}

void CGUIRulerGraphics::DrawHorizontal(Graphics::IDrawSurface& surface, double step, double origin)
{
    const Core::C2DSize size = GetSize();
    m_textDrawer.SetAutoSize(false, false);
    m_textDrawer.SetSize(size);
    m_textDrawer.SetAutoSize(true, false);
    const double length = size.width - 2.0 * m_margin - 1.0;
    const double labelStep = LabelStep(step, length, LabelExtent(origin));
    const auto [low, high] = VisiblePositions(length, m_margin, size.width);
    Graphics::IDrawTransform& transform = surface.GetTransform();
    int x = 0;
    CLabelWalk walk;
    const auto label = [&](double position, bool upwards)
    {
        Label(position);
        const int width = m_textDrawer.GetSize().width;
        const int next = Pixel(std::trunc(position * length + 0.5) + m_margin - (m_centered ? width / 2 : 0));
        if (walk.Take({next, next + width}, upwards))
        {
            transform.Translate(next - x, 0.0);
            x = next;
            m_textDrawer.Draw(surface);
        }
    };
    ForEachLabel(origin, labelStep, low, high, label);
}

void CGUIRulerGraphics::DrawVertical(Graphics::IDrawSurface& surface, double step, double origin)
{
    const Core::C2DSize size = GetSize();
    m_textDrawer.SetAutoSize(false, false);
    m_textDrawer.SetSize(size);
    m_textDrawer.SetAutoSize(false, true);
    const double length = size.height - 2.0 * m_margin - 1.0;
    const double labelStep = LabelStep(step, length, LabelExtent(origin));
    const auto [low, high] = VisiblePositions(length, m_margin, size.height);
    Graphics::IDrawTransform& transform = surface.GetTransform();
    if (m_centered)
    {
        transform.Translate(0.0, -(m_textDrawer.GetSize().height / 2));
    }
    int y = 0;
    // Upwards is towards the top, where the coordinates fall.
    CLabelWalk walk;
    const auto label = [&](double position, bool upwards)
    {
        Label(position);
        const int height = m_textDrawer.GetSize().height;
        const int next = Pixel(size.height - std::trunc(position * length + 0.5) - m_margin);
        if (walk.Take({next, next + height}, !upwards))
        {
            transform.Translate(0.0, next - y);
            y = next;
            m_textDrawer.Draw(surface);
        }
    };
    ForEachLabel(origin, labelStep, low, high, label);
}
} // namespace Orvik::DataModel::GUIWidgets
