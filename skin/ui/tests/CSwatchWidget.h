/*
 * Provides a custom widget that paints a plain coloured box, and a factory that makes it for a
 * skin. One object serves as both the widget and its graphics, so the size given to the setters is
 * the size that Draw fills. It takes no keyboard or mouse input.
 */
#pragma once

#include "skin/ui/ICustomWidgetFactory.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "skin/widgets/custom/ICustomWidget.h"
#include "skin/widgets/custom/ICustomWidgetGraphics.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

#include <utility>

namespace Orvik::AppEngine::Testing
{
// An application's widget for the gallery skin: it fills its box with one
// colour through the drawing context it is given.
class CSwatchWidget : public ICustomWidget, public ICustomWidgetGraphics
{
public:
    CSwatchWidget(int width, int height, wl::COLORREF color)
        : m_width(width), m_height(height), m_color(color)
    {
    }

    // Returns the log held before, so that a caller can put it back. The widget neither writes to
    // the log nor deletes it.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return std::exchange(m_log, log); }
    // There is nothing to bind, so connecting succeeds and Disconnect has nothing to undo.
    bool Connect(IAppGuiConnect&) override { return true; }
    void Disconnect() override {}
    // The result is this same object, so it lives exactly as long as the widget and must not be
    // deleted separately.
    ICustomWidgetGraphics* GetGraphics() override { return this; }
    ICustomKeyboardTarget* GetKeyboardTarget() override { return nullptr; }
    ICustomMouseTarget* GetMouseTarget() override { return nullptr; }

    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    void SetWidth(int width) override { m_width = width; }
    void SetHeight(int height) override { m_height = height; }
    void Draw(wl::HDC dc, double scaleX, double scaleY) override
    {
        // The casts drop the fraction: 60 x 40 at a scale of 1.5 fills 90 x 60, and at 1.33 it
        // fills 79 x 53.
        const wl::RECT box{0, 0, static_cast<int>(m_width * scaleX), static_cast<int>(m_height * scaleY)};
        const wl::HBRUSH brush = wl::CreateSolidBrush(m_color);
        wl::FillRect(dc, &box, brush);
        // The brush is made anew for each Draw, so without this every repaint would leak one.
        wl::DeleteObject(wl::ToObject(brush));
    }
    bool IsTransparent() override { return false; }
    // The whole box counts as hit, whatever the position.
    bool HitTest(int, int) override { return true; }

private:
    int m_width;
    int m_height;
    wl::COLORREF m_color;
    Core::IMessageLog* m_log = nullptr;
};

// Makes swatches of a fixed colour, 60 x 40 unless sized by the element.
class CSwatchFactory : public ICustomWidgetFactory
{
public:
    explicit CSwatchFactory(wl::COLORREF color) : m_color(color) {}
    ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes&) const override
    {
        // The attributes are not read here. The factory keeps no pointer to the new widget, so the
        // caller has to own it.
        return new CSwatchWidget(60, 40, m_color);
    }

private:
    wl::COLORREF m_color;
};
} // namespace Orvik::AppEngine::Testing
