#pragma once

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/CColor.h"
#include "foundation/core/Rectangle.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CTextLayoutOptions.h"

#include <memory>
#include <string>

namespace Orvik::Graphics
{
class IFont;

// Draws a live UTF-8 text value with a font, colours, alignment, rotation,
// case transformation and a way of fitting a text that is too wide; sizes
// itself to the text when asked to.
class CTextDrawer : public C2DGraphicsBase
{
public:
    enum FitMode
    {
        kFitNone = 0,
        kFitTruncate = 1,
        kFitEllipsis = 2,
        kFitAbbreviate = 3
    };
    enum TextTransform
    {
        kTransformNone = 0,
        kTransformLower = 1,
        kTransformUpper = 2
    };

    // The value is not owned and must outlive the drawer.
    CTextDrawer(Core::TIConstValue<const char*>& text, bool autoSize);
    ~CTextDrawer() override;
    CTextDrawer(const CTextDrawer&) = delete;
    CTextDrawer& operator=(const CTextDrawer&) = delete;

    void Draw(IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return m_transparentBackground; }
    // Only a transparent background lets the drawer take the opacity.
    bool SetOpacity(double opacity) override;
    void SetScaleFactor(double scale) override;

    void SetAutoSize(bool width, bool height);
    void SetAutoSizeBoth(bool autoSize) { SetAutoSize(autoSize, autoSize); }
    void SetTextColor(const Core::CColor& color);
    const Core::CColor& GetTextColor() const { return m_textColor; }
    void SetBackgroundColor(const Core::CColor& color);
    const Core::CColor& GetBackgroundColor() const { return m_backgroundColor; }
    void SetTransparentBackground(bool transparent);
    void SetFitMode(int mode);
    void SetTextTransform(int transform);
    // Keeps a clone of the font.
    void SetFont(const IFont& font);
    const IFont& GetFont() const { return *m_font; }
    void SetLayoutOptions(const CTextLayoutOptions& options);
    const CTextLayoutOptions& GetLayoutOptions() const { return m_layout; }
    // The size the text needs (the hint does not change it).
    Core::C2DSize GetPreferredSize(int widthHint, IDrawSurface* surface);

private:
    void OnTextChanged();
    void UpdateSize();
    const Geometry::Rectangle<double>& Extents(IDrawSurface* surface, double scale);
    std::string FitText(IDrawSurface& surface, const std::string& text) const;
    std::string Abbreviate(IDrawSurface& surface, const std::string& text, int available) const;
    template <class T> void Store(T& field, const T& value);

    Core::TIConstValue<const char*>& m_text;
    Core::TCommand<CTextDrawer> m_listener{this, &CTextDrawer::OnTextChanged};
    std::unique_ptr<IFont> m_font;
    CTextLayoutOptions m_layout;
    Core::CColor m_textColor;
    Core::CColor m_backgroundColor;
    bool m_transparentBackground = false;
    bool m_autoWidth;
    bool m_autoHeight;
    int m_fitMode = kFitNone;
    int m_transform = kTransformNone;
    double m_opacity = 1.0;
    double m_scale = 1.0;
    Geometry::Rectangle<double> m_extents;
    bool m_extentsDirty = true;
};
} // namespace Orvik::Graphics
