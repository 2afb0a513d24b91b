#pragma once

#include "foundation/core/CColor.h"
#include "graphics/CSVGGraphics.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Graphics
{
// Shows SVG markup of the skin: the root element's attributes and its inner
// markup, built into a document again after any change of markup, colour,
// scale, margins or size, at the next draw or query.
class CSVGSourceGraphics : public C2DGraphicsBase
{
public:
    // The inner markup and the root element's attributes (null: none).
    void SetSource(const char* innerText, const Containers::IConstNamedAttributes* attributes);
    void SetInnerText(const char* text);
    const char* GetInnerText() const { return m_innerText.c_str(); }
    void SetColor(const Core::CColor& color);
    Core::CColor GetColor() const { return m_color; }
    void SetScale(double scale);
    void SetHorizontalMargin(double margin);
    void SetVerticalMargin(double margin);
    // Sizes the drawer to the document's own size at the scale plus the
    // margins.
    void FitSizeToSVG();
    // The document text the drawer builds; with the size, the root gets the
    // drawer's size (without margins, divided by the scale) as width and
    // height, and as viewBox when it has none.
    std::string BuildText(bool useSize) const;

    void Draw(IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;
    bool SetOpacity(double opacity) override;
    void SetSize(const Core::C2DSize& size) override;

private:
    void Rebuild(bool useSize) const;
    void Changed();

    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::string m_innerText;
    mutable CSVGGraphics m_inner;
    double m_scale = 1.0;
    double m_horizontalMargin = 0.0;
    double m_verticalMargin = 0.0;
    Core::CColor m_color;
    mutable bool m_rebuildNeeded = false;
};
} // namespace Orvik::Graphics
