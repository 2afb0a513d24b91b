#pragma once

#include "gui/CNativeKeyboardTarget.h"
#include "gui/CNativeMouseTarget.h"
#include "gui/CWidgetBase.h"
#include "gui/ICreatableWidget.h"

#include <memory>

namespace Orvik::Graphics
{
class CDIBBitmap;
class I2DGraphics;
} // namespace Orvik::Graphics

namespace Orvik::GUI
{
class IKeyboardTarget;
class IMouseTarget;

// The framework's native child widget: a child window of a framework class,
// or a system control, whose messages become calls on its events, mouse and
// keyboard targets. It paints itself from its graphics, optionally through an
// off-screen buffer, and a transparent one paints its parent and the siblings
// below it first.
class CWidget : public CWidgetBase, public virtual ICreatableWidget
{
public:
    // Buffer modes: none, a bitmap compatible with the window, a 24-bit DIB.
    static constexpr int kNoBuffer = 0;
    static constexpr int kCompatibleBuffer = 1;
    static constexpr int kDIBBuffer = 2;

    CWidget();
    ~CWidget() override;

    // Creates the window inside the light widget's host; the position stays
    // relative to the light widget.
    bool CreateInLightWidget(ILightWidget* parent) override;
    bool CreateInWidget(IWidget* parent) override = 0;
    // Creates the window inside the window's own widget and makes the widget
    // the window's content widget.
    bool CreateInWindow(IWindow* parent) override;

    // Null: the window paints itself.
    virtual Graphics::I2DGraphics* GetGraphics() { return nullptr; }
    virtual IMouseTarget& GetMouseTarget() { return m_mouseTarget; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }
    // A logical client point: whether the widget takes the mouse there.
    virtual bool HitTestClient(const Core::C2DPoint& point);
    // A drag and drop started from the widget took the mouse capture away.
    virtual void OnCaptureLost() {}

    void PrintTo(wl::HDC dc) override;
    void DrawTo(Graphics::IDrawSurface& surface) override;
    bool ApplyOpacity() override;
    void HandleMessage(INativeEvent& event) override;
    bool IsTransparent() const override;
    void SetSize(const Core::C2DSize& size) override;
    void InvalidateNativeRect(const Core::C2DRectangle& rect, bool erase) override;
    void SetBufferMode(int mode) override;
    void SetPaintOnErase(bool paintOnErase) override { m_paintOnErase = paintOnErase; }

    // A child window of the framework's class, with double clicks or without.
    bool Create(IWidget* parent, bool clipChildren, bool doubleClicks, int classStyle);
    bool CreateChildWindow(wl::HWND parent, bool clipChildren, bool doubleClicks, int classStyle);
    // A window of a system class, taken over at once.
    bool CreateNativeControl(wl::DWORD exStyle, const char* className, const char* text, wl::DWORD style,
                             IWidget* parent);

    // Paints the widget, a transparent one over its parent and the siblings
    // below it, into the context, limited to the device region.
    void PaintWithBackground(wl::HDC dc, wl::HRGN region);

private:
    struct CCompatibleBitmap;

    bool OpacityForGraphics(Graphics::I2DGraphics& graphics);
    void OnKeyDown(INativeEvent& event);
    void OnKeyUp(INativeEvent& event);
    void OnMouseMessage(INativeEvent& event);
    // Both give false when a handler deleted the widget.
    bool Enter(INativeEvent& event);
    bool Press(INativeEvent& event, bool& down);
    void ReleaseCaptureWhenIdle();
    void OnMoveOrSize(INativeEvent& event, bool sized);
    void Paint();
    void EnsureBuffer(const Core::C2DSize& size);
    void DropBuffers();
    wl::HBITMAP GetBufferBitmap() const;
    // A memory context holding the buffer, kept from paint to paint so that
    // the buffer is not reselected (and its pixels rechecked) every time.
    wl::HDC BufferDC(wl::HBITMAP bitmap);
    void ReleaseBufferDC();

    int m_bufferMode = kNoBuffer;
    std::unique_ptr<Graphics::CDIBBitmap> m_dibBuffer;
    std::unique_ptr<CCompatibleBitmap> m_compatibleBuffer;
    wl::HDC m_bufferDC = nullptr;
    wl::HGDIOBJ m_bufferDCPrevious = nullptr;
    wl::HRGN m_pendingRegion = nullptr;
    bool m_inRelease = false;
    CNativeMouseTarget m_mouseTarget;
    CNativeKeyboardTarget m_keyboardTarget;
    Core::C2DRectangle m_lastRectInParent;
    bool m_paintOnErase = false;
    bool m_rightDown = false;
    bool m_leftDown = false;
    bool m_middleDown = false;
};

// The class procedure of the framework's child windows: takes the window
// over at WM_CREATE for the widget given as creation parameter.
wl::LRESULT ChildWindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);
} // namespace Orvik::GUI
