#include "skin/widgets/custom/CCustomWidgetWrapper.h"

#include "skin/widgets/custom/ICustomMouseTarget.h"
#include "skin/widgets/custom/ICustomWidget.h"
#include "skin/widgets/custom/ICustomWidgetGraphics.h"
#include "skin/widgets/tests/PixelCanvas.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using AppEngine::CCustomWidgetWrapper;

// An application widget that records what the wrapper asks of it.
class CTestCustomWidget : public AppEngine::ICustomWidget,
                          public AppEngine::ICustomWidgetGraphics,
                          public AppEngine::ICustomMouseTarget
{
public:
    explicit CTestCustomWidget(bool hasGraphics, bool* destroyed = nullptr)
        : m_hasGraphics(hasGraphics), m_destroyed(destroyed)
    {
    }
    ~CTestCustomWidget() override
    {
        if (m_destroyed != nullptr)
            *m_destroyed = true;
    }

    Core::IMessageLog* SetMessageLog(Core::IMessageLog*) override { return nullptr; }
    bool Connect(AppEngine::IAppGuiConnect&) override { return true; }
    void Disconnect() override { log.push_back("disconnect"); }
    AppEngine::ICustomWidgetGraphics* GetGraphics() override { return m_hasGraphics ? this : nullptr; }
    AppEngine::ICustomKeyboardTarget* GetKeyboardTarget() override { return nullptr; }
    AppEngine::ICustomMouseTarget* GetMouseTarget() override { return this; }

    int GetWidth() override { return naturalWidth; }
    int GetHeight() override { return naturalHeight; }
    void SetWidth(int w) override { log.push_back("width " + std::to_string(w)); }
    void SetHeight(int h) override { log.push_back("height " + std::to_string(h)); }
    void Draw(wl::HDC dc, double sx, double sy) override
    {
        log.push_back(std::string("draw ") + (dc != nullptr ? "dc " : "none ") + std::to_string(sx) + " " +
                      std::to_string(sy));
    }
    bool IsTransparent() override { return false; }
    bool HitTest(int x, int y) override { return x < 10 && y < 10; }

    bool OnLeftButtonDown(const GUI::IMouseEvent&) override { return false; }
    bool OnLeftButtonUp(const GUI::IMouseEvent&) override { return false; }
    bool OnLeftClick(const GUI::IMouseEvent&) override { return false; }
    bool OnLeftDoubleClick(const GUI::IMouseEvent&) override { return false; }
    bool OnRightButtonDown(const GUI::IMouseEvent&) override { return false; }
    bool OnRightButtonUp(const GUI::IMouseEvent&) override { return false; }
    bool OnRightClick(const GUI::IMouseEvent&) override { return false; }
    bool OnRightDoubleClick(const GUI::IMouseEvent&) override { return false; }
    bool OnMouseEnter(const GUI::IMouseEvent&) override { return false; }
    bool OnMouseMove(const GUI::IMouseEvent&) override { return false; }
    bool OnMouseHover(const GUI::IMouseEvent&) override { return false; }
    bool OnMouseLeave(const GUI::IEvent&) override { return false; }
    bool OnMouseDrag(const GUI::IMouseEvent&) override { return false; }
    bool OnMouseWheel(const GUI::IMouseWheelEvent&) override { return false; }

    int naturalWidth = -1;
    int naturalHeight = 50;
    std::vector<std::string> log;

private:
    bool m_hasGraphics;
    bool* m_destroyed;
};

class CustomWidgetWrapperTest : public WidgetHostTest
{
};

TEST_F(CustomWidgetWrapperTest, SizesFollowTheApplicationWidget)
{
    auto* const widget = new CTestCustomWidget(true);
    CCustomWidgetWrapper wrapper(widget);
    wrapper.SetSize({-10, 20});
    EXPECT_EQ(widget->log, (std::vector<std::string>{"width 0", "height 20"}));
    EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(0, 20));
    wrapper.SetSize({70, 20});
    widget->log.clear();
    wrapper.UpdateSize();
    EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(70, 50));
    wrapper.Disconnect();
    EXPECT_EQ(widget->log.back(), "disconnect");
}

TEST_F(CustomWidgetWrapperTest, WithoutGraphicsNothingIsDrawnOrHit)
{
    bool destroyed = false;
    {
        CCustomWidgetWrapper wrapper(new CTestCustomWidget(false, &destroyed));
        wrapper.SetSize({30, 30});
        EXPECT_TRUE(wrapper.GetGraphics().IsTransparent());
        EXPECT_FALSE(wrapper.GetGraphics().IsOpaque({5, 5}));
        CPixelCanvas canvas(30, 30);
        wrapper.GetGraphics().Draw(canvas.Surface());
        EXPECT_EQ(canvas.At(5, 5), 0u);
    }
    EXPECT_TRUE(destroyed);
    CCustomWidgetWrapper empty(nullptr);
    EXPECT_TRUE(empty.GetGraphics().IsTransparent());
}

TEST_F(CustomWidgetWrapperTest, DrawsOnTheDeviceContextAtTheSurfacesScale)
{
    auto* const widget = new CTestCustomWidget(true);
    CCustomWidgetWrapper wrapper(widget);
    wrapper.SetSize({30, 30});
    widget->log.clear();
    for (const double scale : {1.0, 2.0})
    {
        CPixelCanvas canvas(60, 60);
        auto* const cairo = static_cast<cairo_t*>(canvas.Surface().GetInterface(Graphics::kCairoContextId));
        ASSERT_NE(cairo, nullptr);
        cairo_surface_set_device_scale(cairo_get_target(cairo), scale, scale);
        wrapper.GetGraphics().Draw(canvas.Surface());
        ASSERT_FALSE(widget->log.empty());
        EXPECT_EQ(widget->log.back(), "draw dc " + std::to_string(scale) + " " + std::to_string(scale));
    }
    EXPECT_TRUE(wrapper.GetGraphics().IsOpaque({5, 5}));
    EXPECT_FALSE(wrapper.GetGraphics().IsOpaque({15, 5}));
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
