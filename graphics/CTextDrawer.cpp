/*
 * Draws a text that can change at any time and keeps the object's size in step with it. Changes of
 * text, font or scale mark the cached extents as dirty, and UpdateSize measures again through
 * Extents when a dimension is automatic. Draw works in a fixed order: background, font, case
 * transformation, fitting, then writing. Fitting measures with the font set on the surface, so it
 * has to follow the font selection.
 */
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

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvik::Graphics
{
namespace
{
constexpr const char* kEllipsis = "...";

const char* TextOf(Core::TIConstValue<const char*>& value)
{
    // A null value counts as an empty text, since a std::string cannot be built from null.
    const char* const text = value.GetValue();
    return text != nullptr ? text : "";
}

int Rounded(double width)
{
    // The cast cuts off the fraction, so adding 0.5 rounds a non-negative width to the nearest
    // pixel: 12.4 gives 12 and 12.5 gives 13.
    return static_cast<int>(width + 0.5);
}

int RoundedWidth(IDrawSurface& surface, const std::string& text)
{
    double width = 0;
    double height = 0;
    surface.GetFont().GetTextSize(text.c_str(), kTextAsTypographicLine, width, height);
    return Rounded(width);
}

// The longest code-point prefix of the valid UTF-8 text, at most limit
// bytes long, whose width (widths[k] for the first k code points) fits;
// empty when none but the empty one does.
std::string LongestFittingPrefix(const std::string& text, const std::vector<double>& widths,
                                 std::size_t limit, int available)
{
    std::size_t end = text.size();
    // k runs from the last index down to 1, and end shrinks with it to stay the byte length of the
    // first k code points. For "abc" with widths 0, 7, 14, 21, limit 2 and 15 available, k = 3 is
    // over the limit and k = 2 returns "ab".
    for (std::size_t k = widths.size(); k-- > 1;)
    {
        if (end <= limit && Rounded(widths[k]) <= available)
        {
            return text.substr(0, end);
        }
        end = CodePointBoundary(text.c_str(), end - 1);
    }
    return {};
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
    // The value outlives the drawer, so a listener left connected would be called on a destroyed
    // object.
    m_text.GetValueChangedEvent().RemoveAllOf(&m_listener);
}

// Redraws only on a real change and never measures again, so it suits fields that neither Extents
// nor ComputeTextBoxSize reads.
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
    // The clone is made before reset deletes the old font, so the reference from GetFont may be
    // passed in.
    m_font.reset(font.Clone());
    m_extentsDirty = true;
    Invalidate();
    UpdateSize();
}

void CTextDrawer::SetLayoutOptions(const CTextLayoutOptions& options)
{
    // The extents do not depend on the layout and stay valid; only the box computed from them
    // changes.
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
    // An opaque background forces full opacity, and false tells the caller that the value was not
    // taken.
    m_opacity = 1.0;
    return false;
}

const Geometry::Rectangle<double>& CTextDrawer::Extents(IDrawSurface* surface, double scale)
{
    // The surface and scale count only on the call that measures; later calls return the cached
    // extents until something marks them dirty.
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
    // Starts from the current size so that a dimension that is not automatic keeps its value.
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

// The candidates shrink one code point (abbreviating: one byte) at a time
// and the longest that fits wins; their widths come from one measurement of
// all prefixes, so a long text fits in linear time.
std::string CTextDrawer::FitText(IDrawSurface& surface, const std::string& text) const
{
    const int available = GetSize().width;
    if (m_fitMode == kFitAbbreviate)
    {
        return Abbreviate(surface, text, available);
    }
    if (m_fitMode != kFitTruncate && m_fitMode != kFitEllipsis)
    {
        return text;
    }
    const char* const suffix = m_fitMode == kFitEllipsis ? kEllipsis : "";
    std::vector<double> widths;
    double width = 0;
    // The whole text needs its width rounded up: at 100.2 it fits into 101 but not into 100.
    // Prefixes are compared by nearest rounding instead.
    if (!surface.GetFont().GetPrefixWidths(text.c_str(), suffix, widths, width) ||
        available >= static_cast<int>(std::ceil(width)) || text.empty())
    {
        return text;
    }
    // The limit of one byte less than the text rules out the whole text, already found too wide.
    // When no prefix fits, the suffix alone remains.
    return LongestFittingPrefix(text, widths, text.size() - 1, available) + suffix;
}

// Abbreviations to at most the skeleton's length are its prefixes. Longer
// ones drop fewer letters from inside the words and are no narrower than
// the skeleton, so they are tried only when it fits, by a search over the
// lengths.
std::string CTextDrawer::Abbreviate(IDrawSurface& surface, const std::string& text, int available) const
{
    const std::string skeleton = AbbreviationSkeleton(text.c_str(), true);
    std::vector<double> widths;
    double width = 0;
    if (text.empty() || !surface.GetFont().GetPrefixWidths(skeleton.c_str(), "", widths, width))
    {
        return text;
    }
    // Keeps the result shorter than the text even when the skeleton is as long as the text.
    const std::size_t limit = std::min(skeleton.size(), text.size() - 1);
    if (Rounded(width) > available)
    {
        return LongestFittingPrefix(skeleton, widths, limit, available);
    }
    double height = 0;
    surface.GetFont().GetTextSize(text.c_str(), kTextAsTypographicLine, width, height);
    if (available >= static_cast<int>(std::ceil(width)))
    {
        return text;
    }
    const auto abbreviated = [&text](std::size_t length)
    { return AbbreviateText(text.c_str(), static_cast<int>(length), true); };
    std::size_t low = skeleton.size() + 1;
    std::size_t high = text.size() - 1;
    if (low > high || RoundedWidth(surface, abbreviated(low)) > available)
    {
        return LongestFittingPrefix(skeleton, widths, limit, available);
    }
    // abbreviated(low) fits at each step. The middle is rounded up so that low = middle makes
    // progress: with low 6 and high 7 it is 7, while rounding down would give 6 again and never
    // end.
    while (low < high)
    {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (RoundedWidth(surface, abbreviated(middle)) <= available)
        {
            low = middle;
        }
        else
        {
            high = middle - 1;
        }
    }
    return abbreviated(low);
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
    // The cached extents describe the stored text, so they are passed on only when transformation
    // and fitting left it unchanged.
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
