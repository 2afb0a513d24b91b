#include "graphics/CTextDrawer.h"

#include "graphics/DefaultFont.h"
#include "graphics/DrawColor.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IFont.h"
#include "graphics/TextMeasuring.h"
#include "graphics/TextTransforms.h"
#include "graphics/Utf8Boundary.h"

#include <cmath>

namespace Orvik::Graphics
{
namespace
{
constexpr const char* kEllipsis = "...";

const char* TextOf(Core::TIConstValue<const char*>& value)
{
    const char* const text = value.GetValue();
    return text != nullptr ? text : "";
}

int RoundedWidth(IDrawSurface& surface, const std::string& text)
{
    double width = 0;
    double height = 0;
    surface.GetFont().GetTextSize(text.c_str(), kTextAsTypographicLine, width, height);
    return static_cast<int>(width + 0.5);
}

// The text without its last code point.
void DropLastCodePoint(std::string& text)
{
    text.resize(CodePointBoundary(text.c_str(), text.size() - 1));
}
} // namespace

CTextDrawer::CTextDrawer(Core::TIConstValue<const char*>& text, bool autoSize)
    : m_text(text), m_font(GetDefaultFont().Clone()), m_autoWidth(autoSize), m_autoHeight(autoSize)
{
    m_text.GetValueChangedEvent().Connect(&m_listener);
    UpdateSize();
}

CTextDrawer::~CTextDrawer()
{
    m_text.GetValueChangedEvent().RemoveAllOf(&m_listener);
}

template <class T> void CTextDrawer::Store(T& field, const T& value)
{
    if (!(field == value))
    {
        field = value;
        Invalidate();
    }
}

void CTextDrawer::SetAutoSize(bool width, bool height)
{
    if (width != m_autoWidth || height != m_autoHeight)
    {
        m_autoWidth = width;
        m_autoHeight = height;
        UpdateSize();
    }
}

void CTextDrawer::SetTextColor(const Core::CColor& color)
{
    Store(m_textColor, color);
}

void CTextDrawer::SetBackgroundColor(const Core::CColor& color)
{
    Store(m_backgroundColor, color);
}

void CTextDrawer::SetTransparentBackground(bool transparent)
{
    Store(m_transparentBackground, transparent);
}

void CTextDrawer::SetFitMode(int mode)
{
    Store(m_fitMode, mode);
}

void CTextDrawer::SetTextTransform(int transform)
{
    Store(m_transform, transform);
}

void CTextDrawer::SetFont(const IFont& font)
{
    m_font.reset(font.Clone());
    m_extentsDirty = true;
    Invalidate();
    UpdateSize();
}

void CTextDrawer::SetLayoutOptions(const CTextLayoutOptions& options)
{
    m_layout = options;
    Invalidate();
    UpdateSize();
}

void CTextDrawer::SetScaleFactor(double scale)
{
    if (scale != m_scale)
    {
        m_scale = scale;
        m_extentsDirty = true;
        UpdateSize();
    }
}

bool CTextDrawer::SetOpacity(double opacity)
{
    if (m_transparentBackground)
    {
        m_opacity = opacity;
        return true;
    }
    m_opacity = 1.0;
    return false;
}

const Geometry::Rectangle<double>& CTextDrawer::Extents(IDrawSurface* surface, double scale)
{
    if (m_extentsDirty)
    {
        m_extentsDirty = false;
        m_extents = MeasureText(TextOf(m_text), m_font.get(), surface, scale);
    }
    return m_extents;
}

Core::C2DSize CTextDrawer::GetPreferredSize(int, IDrawSurface* surface)
{
    return ComputeTextBoxSize(Extents(surface, m_scale), m_layout);
}

void CTextDrawer::UpdateSize()
{
    if (!m_autoWidth && !m_autoHeight)
    {
        return;
    }
    const Core::C2DSize needed = ComputeTextBoxSize(Extents(nullptr, m_scale), m_layout);
    Core::C2DSize size = GetSize();
    if (m_autoWidth)
    {
        size.width = needed.width;
    }
    if (m_autoHeight)
    {
        size.height = needed.height;
    }
    SetSize(size);
}

void CTextDrawer::OnTextChanged()
{
    m_extentsDirty = true;
    Invalidate();
    UpdateSize();
}

std::string CTextDrawer::FitText(IDrawSurface& surface, const std::string& text) const
{
    const int available = GetSize().width;
    double width = 0;
    double height = 0;
    surface.GetFont().GetTextSize(text.c_str(), kTextAsTypographicLine, width, height);
    int need = static_cast<int>(std::ceil(width));
    std::string candidate = text;
    while (available < need && !candidate.empty())
    {
        if (m_fitMode == kFitTruncate)
        {
            DropLastCodePoint(candidate);
            need = RoundedWidth(surface, candidate);
        }
        else if (m_fitMode == kFitEllipsis)
        {
            DropLastCodePoint(candidate);
            need = RoundedWidth(surface, candidate + kEllipsis);
        }
        else if (m_fitMode == kFitAbbreviate)
        {
            candidate = AbbreviateText(text.c_str(), static_cast<int>(candidate.size()) - 1, true);
            need = RoundedWidth(surface, candidate);
        }
        else
        {
            break;
        }
    }
    if (candidate != text && m_fitMode == kFitEllipsis)
    {
        candidate += kEllipsis;
    }
    return candidate;
}

void CTextDrawer::Draw(IDrawSurface& surface)
{
    surface.SaveState();
    if (!m_transparentBackground)
    {
        SetSourceColorWithOpacity(surface, m_backgroundColor, m_opacity);
        surface.Paint();
    }
    SetSourceColorWithOpacity(surface, m_textColor, m_opacity);
    surface.GetFont().SetFont(m_font.get());
    const char* const value = TextOf(m_text);
    std::string text = value;
    if (m_transform == kTransformLower)
    {
        text = ToLowerUTF8(value);
    }
    else if (m_transform == kTransformUpper)
    {
        text = ToUpperUTF8(value);
    }
    if (m_fitMode != kFitNone)
    {
        text = FitText(surface, text);
    }
    const Geometry::Rectangle<double>* extents = nullptr;
    if (text == value)
    {
        extents = &Extents(&surface, 1.0);
    }
    const Core::C2DSize size = GetSize();
    WriteTextInRect(surface, text.c_str(), Core::C2DRectangle(0, 0, size.width, size.height), m_layout,
                    extents);
    surface.RestoreState();
}
} // namespace Orvik::Graphics
