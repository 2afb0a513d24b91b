#pragma once

#include "graphics/opengl/CGraphicsImage.h"
#include "graphics/opengl/COpenGLWidgetBase.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetEventsTarget.h"

namespace Orvik::GUI::OpenGL
{
// Hosts a tree of light widgets in an OpenGL window: the twin of the
// light-widget adapter, with its input manager and routers and the same
// hosting (size and enabled state in step with the light widget, hit test,
// cursor and mouse sensitivity delegated to it). Each paint draws the tree
// with cairo into an image of the window's device size, scaled by the
// window's scale, and shows it as one textured quad.
class CGLLightWidgetAdapter : public COpenGLWidgetBase, public virtual IWidgetEventsTarget
{
public:
    // The light widget must not be null; when owned the adapter deletes it.
    CGLLightWidgetAdapter(ILightWidget* lightWidget, bool owned);
    // Destroys a window that still exists first, so that the texture goes
    // with its context.
    ~CGLLightWidgetAdapter() override;

    virtual ILightWidget* GetLightWidget() { return m_hosting.GetRoot(); }

    // CWidget
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    IMouseTarget& GetMouseTarget() override { return m_hosting.GetMouseTarget(); }
    IKeyboardTarget& GetKeyboardTarget() override { return m_hosting.GetKeyboardTarget(); }
    bool HitTestClient(const Core::C2DPoint& point) override;
    void OnCaptureLost() override;
    void HandleMessage(INativeEvent& event) override;

    // IWidgetBase
    void SetMouseSensitive(bool sensitive) override;
    bool IsMouseSensitive() const override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() override;

    // IWidgetEventsTarget
    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override { m_defaultEvents.OnMove(event); }
    void OnEnable(const IEnableEvent& event) override;
    void OnEvent(const IEvent& event) override { m_defaultEvents.OnEvent(event); }
    bool OnCreate(const IEvent& event) override;
    void OnDestroy(const IEvent& event) override;
    void OnTopLevelChanged(const IEvent& event) override { m_defaultEvents.OnTopLevelChanged(event); }

protected:
    void OnContextCreated() override;
    void OnContextDestroying() override;
    void OnResize() override {}
    void Render() override {}
    void PaintOverlay(const Core::C2DRectangle& rect) override;

private:
    void UpdateScaleFactor();
    // Uploads the image into the texture, made or grown as needed; false
    // when the texture cannot hold it.
    bool Upload();

    CWidgetEventsTarget m_defaultEvents;
    CLightWidgetAdapter::CHosting m_hosting;
    CGraphicsImage m_image;
    // The texture of the context (0 for none) and its size, the image's or
    // the powers of two above it where only those are offered.
    unsigned m_texture = 0;
    Core::C2DSize m_textureSize;
    bool m_anyTextureSize = false;
    int m_maxTextureSize = 0;
};
} // namespace Orvik::GUI::OpenGL
