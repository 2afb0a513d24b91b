/*
 * Builds an SVG document's text from stored root attributes and inner markup, parses it and lets
 * an inner drawer show it. The setters only mark that document stale and invalidate; the next
 * draw, hit test, transparency query or opacity change goes through Rebuild, which parses again at
 * the current size. The inner drawer and the stale flag are mutable, so const queries can rebuild
 * too. Sizing to the document takes one extra build without the size.
 */
#include "graphics/CSVGSourceGraphics.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/serialization/TextEncodings.h"
#include "graphics/IDrawSurface.h"
#include "graphics/SVGImages.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace Orvik::Graphics
{
namespace
{
// The number as C's "%f" writes it in the "C" locale.
void AppendFixed(std::string& text, double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so the conversion cannot run out of room and its error code needs no
    // check.
    char digits[400];
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, 6);
    text.append(digits, result.ptr);
}

void AppendNumberAttribute(std::string& text, const char* name, double value)
{
    text += ' ';
    text += name;
    text += "=\"";
    AppendFixed(text, value);
    text += '"';
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundedInt(double value)
{
    return static_cast<int>(std::lround(value));
}
} // namespace

void CSVGSourceGraphics::Changed()
{
    m_rebuildNeeded = true;
    Invalidate();
}

void CSVGSourceGraphics::SetSource(const char* innerText, const Containers::IConstNamedAttributes* attributes)
{
    m_innerText = innerText != nullptr ? innerText : "";
    m_attributes.clear();
    if (attributes != nullptr)
    {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes->GetNames());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes->GetValues());
        // Names and values are paired by position, and the shorter list ends the walk.
        for (names->Reset(), values->Reset(); !names->IsDone() && !values->IsDone();
             names->Next(), values->Next())
        {
            const char* const value = values->GetValue();
            m_attributes.emplace_back(names->GetValue(), value != nullptr ? value : "");
        }
    }
    Changed();
}

void CSVGSourceGraphics::SetInnerText(const char* text)
{
    m_innerText = text != nullptr ? text : "";
    Changed();
}

void CSVGSourceGraphics::SetColor(const Core::CColor& color)
{
    // An equal colour keeps the parsed document; the scale and margin setters spare a parse in the
    // same way.
    if (color != m_color)
    {
        m_color = color;
        Changed();
    }
}

void CSVGSourceGraphics::SetScale(double scale)
{
    if (scale != m_scale)
    {
        m_scale = scale;
        Changed();
    }
}

void CSVGSourceGraphics::SetHorizontalMargin(double margin)
{
    if (margin != m_horizontalMargin)
    {
        m_horizontalMargin = margin;
        Changed();
    }
}

void CSVGSourceGraphics::SetVerticalMargin(double margin)
{
    if (margin != m_verticalMargin)
    {
        m_verticalMargin = margin;
        Changed();
    }
}

std::string CSVGSourceGraphics::BuildText(bool useSize) const
{
    std::string text = "<svg";
    bool hasViewBox = false;
    for (const auto& [name, value] : m_attributes)
    {
        // Only the value is escaped; the inner text is markup and is appended unchanged.
        const std::unique_ptr<char[]> escaped(Serialization::EscapeXmlText(value.c_str()));
        text += ' ';
        text += name;
        text += "=\"";
        text += escaped.get();
        text += '"';
        hasViewBox = hasViewBox || (name == "viewBox" && !value.empty());
    }
    if (useSize)
    {
        const Core::C2DSize size = GetSize();
        double width = 0.0;
        double height = 0.0;
        // A scale of zero or less leaves both sizes at 0 instead of dividing by it.
        if (m_scale > 0.0)
        {
            // Margins are in the drawer's units, so they are divided by the scale as well: 220
            // wide at scale 2 with margins of 10 gives 110 - 10 = 100.
            width = size.width / m_scale - 2 * m_horizontalMargin / m_scale;
            height = size.height / m_scale - 2 * m_verticalMargin / m_scale;
        }
        AppendNumberAttribute(text, "width", width);
        AppendNumberAttribute(text, "height", height);
        if (!hasViewBox)
        {
            text += " viewBox=\"0 0 ";
            AppendFixed(text, width);
            text += ' ';
            AppendFixed(text, height);
            text += '"';
        }
    }
    text += ">\n";
    text += m_innerText;
    text += "</svg>\n";
    return text;
}

void CSVGSourceGraphics::Rebuild(bool useSize) const
{
    if (!m_rebuildNeeded)
    {
        return;
    }
    m_inner.SetDocument(ParseSVGText(BuildText(useSize).c_str(), m_color), true);
    // Cleared whatever the parse gave, so a text is parsed once per change and not at each draw.
    m_rebuildNeeded = false;
}

void CSVGSourceGraphics::Draw(IDrawSurface& surface)
{
    Rebuild(true);
    // Nothing here undoes the shift, so a caller that goes on drawing must restore the transform
    // itself.
    surface.GetTransform().Translate(m_horizontalMargin, m_verticalMargin);
    m_inner.Draw(surface);
}

bool CSVGSourceGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    Rebuild(true);
    return m_inner.IsOpaque(point);
}

bool CSVGSourceGraphics::IsTransparent() const
{
    Rebuild(true);
    return m_inner.IsTransparent();
}

bool CSVGSourceGraphics::SetOpacity(double opacity)
{
    Rebuild(true);
    return m_inner.SetOpacity(opacity);
}

void CSVGSourceGraphics::SetSize(const Core::C2DSize& size)
{
    // Compared before the base class takes the new size, while GetSize still gives the old one.
    const bool changed = size != GetSize();
    if (changed)
    {
        m_rebuildNeeded = true;
        // Both margins are rounded as one sum: margins of 1.5 take 3 units, where rounding each
        // would take 4. Whatever leaves less than 1 becomes 0, never a negative size.
        const int width = size.width - RoundedInt(2 * m_horizontalMargin);
        const int height = size.height - RoundedInt(2 * m_verticalMargin);
        m_inner.SetSize(Core::C2DSize(width < 1 ? 0 : width, height < 1 ? 0 : height));
    }
    C2DGraphicsBase::SetSize(size);
    if (changed)
    {
        Invalidate();
    }
}

void CSVGSourceGraphics::FitSizeToSVG()
{
    // Forces the build, as Rebuild returns at once for a document that is up to date.
    m_rebuildNeeded = true;
    Rebuild(false);
    m_inner.FitSizeToImage();
    const Core::C2DSize inner = m_inner.GetSize();
    // A document 100 wide at scale 1.5 with margins of 2 gives 150 + 4 = 154.
    SetSize(Core::C2DSize(RoundedInt(inner.width * m_scale) + RoundedInt(2 * m_horizontalMargin),
                          RoundedInt(inner.height * m_scale) + RoundedInt(2 * m_verticalMargin)));
    // SetSize marks the document stale only when the size changes, yet the one just parsed lacks
    // the drawer's size in any case.
    m_rebuildNeeded = true;
}
} // namespace Orvik::Graphics
