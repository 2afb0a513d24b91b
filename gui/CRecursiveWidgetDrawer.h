#pragma once

#include "foundation/graphics/I2DDrawer.h"

namespace Orvik::GUI
{
class CWidgetBase;

// Draws a widget's whole window tree, framework widgets and foreign windows
// alike, into a draw surface.
class CRecursiveWidgetDrawer : public Graphics::I2DDrawer
{
public:
    explicit CRecursiveWidgetDrawer(CWidgetBase& widget) : m_widget(widget) {}

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double) override { return false; }

private:
    CWidgetBase& m_widget;
};
} // namespace Orvik::GUI
