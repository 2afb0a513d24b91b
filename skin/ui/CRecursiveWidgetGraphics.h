#pragma once

#include "foundation/core/TArgEventProvider.h"
#include "foundation/graphics/I2DGraphics.h"

namespace Orvik::GUI
{
class ILightWidget;
}

namespace Orvik::AppEngine
{
// Draws a light widget with its whole subtree, as the image that follows
// the pointer while the widget is dragged. Size, size events and
// transparency are the widget's; the widget is not owned.
class CRecursiveWidgetGraphics : public virtual Graphics::I2DGraphics
{
public:
    explicit CRecursiveWidgetGraphics(GUI::ILightWidget& widget) : m_widget(widget) {}

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    // Always false: the caller applies the opacity; the widget keeps its own.
    bool SetOpacity(double opacity) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;
    void SetSize(const Core::C2DSize& size) override;
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawRequestEvent() override { return m_redraw; }
    I2DDrawer& GetDrawer() override { return *this; }
    bool IsTransparent() const override;
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                         const Core::C2DRectangle& clip) override;
    void SetScaleFactor(double) override {}

private:
    GUI::ILightWidget& m_widget;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redraw;
};
} // namespace Orvik::AppEngine
