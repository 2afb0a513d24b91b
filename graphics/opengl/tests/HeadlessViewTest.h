#pragma once

#include "gui/CWidgetAdapter.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace Orvik::GUI::OpenGL::Testing
{
// The headless layer at 96 DPI with one visible 400 x 300 root to create
// views in: the back-end has no native windows, so views get no context.
class HeadlessViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        wl::headless::SetMonitors(
            {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 0, 1920, 1080}, 96, true}});
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &wl::DefWindowProc;
        windowClass.lpszClassName = "OpenGLTestRoot";
        ASSERT_NE(wl::RegisterClassEx(&windowClass), 0);
        root = wl::CreateWindowEx(0, "OpenGLTestRoot", "root", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(root, nullptr);
        host = CWidgetAdapter::GetOrCreate(root);
    }

    void TearDown() override { wl::ReleaseLayer(); }

    wl::HWND root = nullptr;
    IWidget* host = nullptr;
};
} // namespace Orvik::GUI::OpenGL::Testing
