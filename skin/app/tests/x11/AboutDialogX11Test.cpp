/*
 * Opens the about dialog from a small skin file as a native window and checks that its text is
 * drawn and that Escape ends its modal loop. The test's thread is held in RunModal, so a second
 * thread plays the user: it finds the window by title, counts dark pixels until the text shows,
 * then sends the key. A third thread watches over both and destroys the dialog if the loop does
 * not end. They share only atomics and the dialog, and both are joined before the results are
 * checked.
 */
#include "gui/controls/tests/x11/ControlsX11Test.h"

#include "datamodel/objects/CProductInfo.h"
#include "foundation/core/TCommand.h"
#include "gui/ISystemObjectDestroy.h"
#include "skin/app/gui_actions/CGUISkinAboutDialog.h"
#include "testsupport/CTempFolder.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace Orvik::AppEngine::Testing
{
namespace
{
// The first line of a shell command's output; "" when it fails.
std::string FirstLineOf(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        // Reads at most 255 characters, ample for a window id.
        if (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
            text = buffer.data();
        // A command that ran but failed counts as no output; timeout, for one, exits with an error
        // when its time is up.
        if (pclose(pipe) != 0)
            return "";
    }
    return text.substr(0, text.find('\n'));
}

// The pixels of the window darker than mid grey in every channel.
int CountDarkPixels(Window window)
{
    // The function opens its own connection because it runs on the user's thread while the dialog
    // uses the display on another.
    Display* display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    // -1 means the window could not be read, unlike 0, which means it was read and has no dark
    // pixels.
    int dark = -1;
    if (display != nullptr && XGetWindowAttributes(display, window, &attributes) != 0)
    {
        if (XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap))
        {
            dark = 0;
            for (int y = 0; y < attributes.height; ++y)
            {
                for (int x = 0; x < attributes.width; ++x)
                {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    // Takes the pixel as 0xRRGGBB and adds 1 when all three are below 100:
                    // 0x404040 counts, 0x4040FF does not, because of its blue.
                    dark +=
                        ((pixel >> 16) & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100;
                }
            }
            XDestroyImage(image);
        }
    }
    if (display != nullptr)
        XCloseDisplay(display);
    return dark;
}

class AboutDialogX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
};

TEST_F(AboutDialogX11Test, OpensAsARealWindowShowingTheSkinAndAKeyClosesIt)
{
    TestSupport::CTempFolder folder;
    const std::string skin = folder.File("about.xml");
    // Black text on white makes the text the source of dark pixels. $SOFTWARE_NAME$ stands for the
    // product name set below.
    std::ofstream(skin, std::ios::binary)
        << "<SKIN background_color='#FFFFFF'><TEXT value='$SOFTWARE_NAME$' width='300' height='80' "
           "font_size='40' text_color='#000000'/></SKIN>";
    CGUISkinAboutDialog dialog(skin.c_str(), 1.0);
    // The product name is also part of the window title that the user's thread searches for.
    const DataModel::Objects::CProductInfo product("Maker", "Halcyra", "1.0", "(c) Maker", "");
    dialog.SetProductInfo(product);
    ASSERT_TRUE(dialog.CreateNativeWindow(nullptr));
    dialog.SetVisible(true);

    // -2 means that no reading was taken, so a failed test shows whether the window was never
    // found or could not be read.
    std::atomic<int> textPixels{-2};
    std::atomic<bool> closeSent{false};
    std::atomic<bool> loopEnded{false};
    std::atomic<bool> forced{false};
    std::thread user(
        [&]
        {
            const std::string window =
                FirstLineOf("timeout 120 xdotool search --sync --onlyvisible --name 'About Halcyra'");
            if (!window.empty())
            {
                // The window is painted some time after it shows: read it
                // until the text is there, or until a hang is certain.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                do
                {
                    textPixels = CountDarkPixels(static_cast<Window>(std::stoul(window)));
                    if (textPixels.load() > 50)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                } while (std::chrono::steady_clock::now() < deadline);
                // Sent even if the text never appeared, so the loop ends normally and the pixel
                // check alone fails.
                XDoTool("key --window " + window + " Escape");
            }
            // Set on every path, also when no window was found, so that the watchdog moves on to
            // its second wait.
            closeSent = true;
        });
    // Should the key never arrive, the loop still ends (and the test fails).
    Core::TCommand<GUI::ISystemObjectDestroy> destroy(&dialog,
                                                      &GUI::ISystemObjectDestroy::DestroySystemObject);
    std::thread watchdog(
        [&]
        {
            // 2600 waits of 100 ms are 260 seconds, more than the 120 for the search and 120 for
            // the painting together. After that the loop has 60 seconds to end.
            for (int i = 0; i < 2600 && !closeSent; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (int i = 0; i < 600 && !loopEnded; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!loopEnded)
            {
                forced = true;
                // Posted through the dialog's invoker, so that the window is destroyed on its own
                // thread and not on this one.
                dialog.GetThreadInvoker().InvokeAsync(&destroy, false);
            }
        });
    dialog.RunModal(false);
    // Must be set before the joins, or the watchdog would wait out its time and force the close.
    loopEnded = true;
    user.join();
    watchdog.join();
    wl::PumpPending(50);
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_FALSE(forced.load()) << "the key closed the dialog and ended the loop";
    EXPECT_GT(textPixels.load(), 50) << "the skin's text is drawn";
}
} // namespace
} // namespace Orvik::AppEngine::Testing
