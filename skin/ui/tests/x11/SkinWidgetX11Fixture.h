#pragma once

// A skin widget in a real top-level window on an X server, with a second
// connection that reads back the image the server shows.
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "gui/ILightWidget.h"
#include "gui/controls/tests/x11/ControlsX11Test.h"
#include "skin/widgets/tests/x11/CServerImage.h"
#include "windowing/core/WindowTree.h"

#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Orvik::AppEngine::Testing
{
class SkinWidgetX11Fixture : public GUI::Widgets::Testing::ControlsX11Test
{
protected:
    using CBox = DataModel::GUIWidgets::Testing::CBox;
    using CServerImage = DataModel::GUIWidgets::Testing::CServerImage;

    void SetUp() override
    {
        ControlsX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
    }

    void TearDown() override
    {
        widget.reset();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        ControlsX11Test::TearDown();
    }

    CServerImage Snapshot() { return CServerImage(m_display, native); }

    // The boxes of the skin's light widgets in the root's pixels, each named
    // by its type.
    std::vector<CBox> WidgetBoxes()
    {
        std::vector<CBox> boxes;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            GUI::ILightWidget* child = children->GetValue();
            const Core::C2DPoint at = child->GetPositionInParentWindow();
            boxes.push_back({typeid(*child).name(), at.x, at.y, child->GetSize().width, child->GetSize().height});
        }
        return boxes;
    }

    // The boxes of the skin window's native children in the root's pixels.
    std::vector<CBox> NativeBoxes()
    {
        std::vector<CBox> boxes;
        for (wl::HWND child = wl::GetWindow(widget->GetNativeHandle(), wl::GW_CHILD); child != nullptr;
             child = wl::GetWindow(child, wl::GW_HWNDNEXT))
        {
            const wl::RECT rect = InRoot(child);
            boxes.push_back({"native", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
        }
        return boxes;
    }

    // The boxes of both, light widgets first.
    std::vector<CBox> ElementBoxes()
    {
        std::vector<CBox> boxes = WidgetBoxes();
        for (const CBox& native : NativeBoxes())
            boxes.push_back(native);
        return boxes;
    }

    // Keeps the image beside the test log when the test failed.
    void KeepOnFailure(const CServerImage& image, int scale)
    {
        if (!HasFailure())
            return;
        const std::string path = std::string("skin_ui_x11_") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(scale) + ".png";
        image.SavePng(path);
        std::fprintf(stderr, "the window's image is kept in %s\n", path.c_str());
    }

    CRecordingBox box;
    std::unique_ptr<CGUISkinWidget> widget;
    Display* m_display = nullptr;
};
} // namespace Orvik::AppEngine::Testing
