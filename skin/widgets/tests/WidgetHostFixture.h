#pragma once

#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetAdapter.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/headless/HeadlessBackend.h"

#include <memory>

namespace Orvik::DataModel::GUIWidgets::Testing
{
// A headless top-level window at (100, 100) holding a light-widget adapter
// whose transparent root covers 400 × 300; widgets under test are added to
// the root, and input is injected through the headless layer.
class WidgetHostTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        top = CreateTopLevel(100, 100, 400, 300);
        root = std::make_unique<GUI::Testing::CTestLightWidget>("root");
        root->SetSize({400, 300});
        root->graphics.alpha = 0;
        adapter = std::make_unique<GUI::CLightWidgetAdapter>(root.get(), false);
        ASSERT_TRUE(adapter->CreateInWidget(GUI::CWidgetAdapter::GetOrCreate(top)));
        window = adapter->GetNativeHandle();
        wl::headless::Pump();
    }

    void TearDown() override
    {
        adapter.reset();
        root.reset();
        GuiTest::TearDown();
    }

    // Adds a widget (owned by the root) at the position and size.
    template <class W> W& Add(W* widget, int x, int y, int width, int height)
    {
        widget->SetPosition({x, y});
        widget->SetSize({width, height});
        root->AddChild(widget, 1, nullptr);
        return *widget;
    }

    void MoveTo(int x, int y)
    {
        wl::headless::MoveToClient(window, {x, y});
        wl::headless::Pump();
    }
    // Presses are a second apart, so that two never make a double click.
    void Button(int button, bool down)
    {
        if (down)
            wl::headless::AdvanceClock(1000);
        wl::headless::Button(button, down);
        wl::headless::Pump();
    }
    void Key(wl::UINT key, bool down, const std::string& text = std::string())
    {
        wl::headless::Key(key, down, text);
        wl::headless::Pump();
    }
    void Press(wl::UINT key, const std::string& text = std::string())
    {
        Key(key, true, text);
        Key(key, false);
    }
    void Wheel(int notches)
    {
        wl::headless::Wheel(notches * 120);
        wl::headless::Pump();
    }
    // Drags with the left button from one point to the next ones.
    void Drag(std::initializer_list<std::pair<int, int>> points)
    {
        auto point = points.begin();
        MoveTo(point->first, point->second);
        Button(0, true);
        for (++point; point != points.end(); ++point)
            MoveTo(point->first, point->second);
        Button(0, false);
    }

    wl::HWND top = nullptr;
    wl::HWND window = nullptr;
    std::unique_ptr<GUI::Testing::CTestLightWidget> root;
    std::unique_ptr<GUI::CLightWidgetAdapter> adapter;
};
} // namespace Orvik::DataModel::GUIWidgets::Testing
