#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowTree.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
constexpr wl::UINT kProbe = wl::WM_APP + 7;

// With an about skin in the data folder the about box is that skin, at the
// skin zoom times the host's scale; the probe, run inside its modal loop,
// measures it and closes it.
TEST_F(SkinGUITest, TheAboutSkinOpensAtTheSkinZoomTimesTheHostScale)
{
    WriteFile(Paths().GetAboutFilePath(), "<SKIN width=\"100\" height=\"50\" background_color=\"#000000\"/>");
    Connect();
    Attach();
    gui->SetZoomPercent(150.0);
    gui->SetScaleFactor(2.0);
    wl::headless::Pump();
    wl::RECT seen{};
    bool probed = false;
    SetProcedure(
        [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            if (message != kProbe)
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            // The about window is owned by the skin's top-level window.
            wl::HWND about = wl::GetWindow(host, wl::GW_HWNDFIRST);
            while (about != nullptr && wl::GetWindow(about, wl::GW_OWNER) != host)
                about = wl::GetWindow(about, wl::GW_HWNDNEXT);
            probed = about != nullptr;
            if (probed)
            {
                wl::GetClientRect(about, &seen);
                wl::PostMessage(about, wl::WM_CLOSE, 0, 0);
            }
            return 0;
        });
    wl::PostMessage(host, kProbe, 0, 0);
    gui->DisplayAbout();
    ASSERT_TRUE(probed);
    EXPECT_EQ(300, seen.right - seen.left);
    EXPECT_EQ(150, seen.bottom - seen.top);
}

TEST_F(SkinGUITest, WithoutAnAboutSkinTheAboutBoxIsAMessageBox)
{
    Connect();
    Attach();
    AnswerBoxes(1);
    gui->DisplayAbout();
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
