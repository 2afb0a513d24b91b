#pragma once

#include "foundation/core/C2DRectangle.h"
#include "foundation/core/CCharString.h"
#include "gui/CWidget.h"

namespace Orvik::GUI::OpenGL
{
// A native child widget that renders with OpenGL 1.1 through its own GLX
// context. The window is native-backed with a framebuffer configuration
// chosen at its creation (4, then 2, then no samples); the context lives and
// dies with the window. Create, destroy, size and paint messages become hooks
// that run with the context current. The context can be made current only
// once the window shows on the screen, so the first successful activation
// reads the driver's strings, calls OnContextCreated and catches up with the
// sizes missed before. Without a context (the headless back-end, a server
// without GLX) no hook runs and paints only validate.
class COpenGLWidgetBase : public CWidget
{
public:
    explicit COpenGLWidgetBase(bool multisampling);
    // A widget whose window still exists destroys it, so that no context
    // outlives it. A subclass whose OnContextDestroying releases something
    // destroys the window in its own destructor, while its hook still runs.
    ~COpenGLWidgetBase() override;

    bool CreateInWidget(IWidget* parent) override;
    void HandleMessage(INativeEvent& event) override;

    // Makes the widget's context current on its window; false (nothing
    // current) when there is no context or no native window yet. Every
    // successful MakeCurrent is followed by ReleaseCurrent.
    bool MakeCurrent();
    void ReleaseCurrent();

    // Null when the window has none.
    void* GetGLContext() const { return m_context; }
    // Empty until the context was first current.
    const char* GetGLVendor() const { return m_vendor.GetCString(); }
    const char* GetGLRenderer() const { return m_renderer.GetCString(); }
    const char* GetGLVersion() const { return m_version.GetCString(); }
    // The samples of the window's framebuffer configuration.
    int GetSampleCount() const { return m_samples; }

protected:
    // Once per context, when it is first current.
    virtual void OnContextCreated() {}
    // Before the context is deleted, with it current (only after
    // OnContextCreated).
    virtual void OnContextDestroying() {}
    virtual void OnResize() = 0;
    // The start of every paint.
    virtual void Render() = 0;
    // After Render, over the widget's device rectangle at (0, 0).
    virtual void PaintOverlay(const Core::C2DRectangle&) {}

    // The client size in device pixels.
    Core::C2DSize GetDeviceSize() const;

private:
    void OnCreate(INativeEvent& event);
    void OnDestroy(INativeEvent& event);
    void OnPaint();
    // Makes the context current and runs the first-time hooks; false when it
    // cannot be made current.
    bool Activate();

    const bool m_multisampling;
    void* m_context = nullptr;
    int m_samples = 0;
    wl::HDC m_heldDC = nullptr;
    bool m_contextCreated = false;
    bool m_resizePending = false;
    Core::CCharString m_vendor;
    Core::CCharString m_version;
    Core::CCharString m_renderer;
};
} // namespace Orvik::GUI::OpenGL
