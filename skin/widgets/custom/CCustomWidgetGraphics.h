#pragma once

#include "graphics/C2DGraphicsBase.h"

namespace Orvik::AppEngine
{
class ICustomWidget;

// An application widget's drawing on the surface's device context, with its
// hit test, transparency and size. Without the widget's graphics it draws
// nothing, is transparent and is hit nowhere.
class CCustomWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    // The widget (not owned) may be null.
    explicit CCustomWidgetGraphics(ICustomWidget* widget) : m_widget(widget) {}

    // Tells the widget the size (negative as 0) before storing it.
    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

private:
    ICustomWidget* const m_widget;
};
} // namespace Orvik::AppEngine
