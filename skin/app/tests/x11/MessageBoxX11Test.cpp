/*
 * Clicks a skin button that opens a message box, answers it with the Enter key and checks that the
 * choice arrives in the skin's parameter. The test's thread pumps window messages, which is what
 * lets the button react and the box run, while a second thread drives mouse and keyboard with
 * xdotool and reads the box's pixels. The thread reports through two atomics, and the pump goes on
 * until it is done, because the box could not be painted or answered without it.
 */
#include "gui/controls/tests/x11/ControlsX11Test.h"

#include "datamodel/CaptureIdentities.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/ui/CGUISkinWidget.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace Orvik::AppEngine::Testing
{
namespace
{
// The output of a shell command, trimmed; "" when it fails.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        // Reads all lines, since a window search prints one id per line and may match several
        // windows.
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        {
            text += buffer.data();
        }
        if (pclose(pipe) != 0)
        {
            return "";
        }
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    {
        text.pop_back();
    }
    return text;
}

// The pixels of the window darker than mid grey in every channel: text.
int DarkPixels(Display* display, Window window)
{
    // -1 stands for a window that cannot be read, which the caller's loop treats like one not yet
    // painted. The display stays the caller's to close.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
    {
        return -1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return -1;
    }
    int dark = 0;
    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            // All three channels must be below 100: 0x303030 counts as text, 0x808080 does not.
            dark +=
                ((pixel >> 16) & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100 ? 1 : 0;
        }
    }
    XDestroyImage(image);
    return dark;
}

class MessageBoxX11Test : public GUI::Widgets::Testing::ControlsX11Test
{
};

TEST_F(MessageBoxX11Test, ASkinButtonShowsARealBoxAnsweredFromTheKeyboard)
{
    auto widget = std::make_unique<CGUISkinWidget>();
    // The answer starts at 3, a value neither button gives, so a later 0 can only come from the
    // first button. The invisible button fills the whole skin, so a click anywhere on it opens the
    // box.
    ASSERT_TRUE(widget->LoadSkin("<SKIN width='200' height='100'>"
                                 "<PARAM id='answer' min='-1' max='3' default='3'/>"
                                 "<ACTION id='ask' type='DisplayMessageBox' title='Halcyra Question' "
                                 "message='Keep this impulse response?' button0='Keep' button1='Drop' "
                                 "result_param_id='answer'/>"
                                 "<INVISIBLE_ACTION_BUTTON action='ask' width='200' height='100'/></SKIN>",
                                 1.0, false));
    ASSERT_TRUE(widget->AttachToParent(root));
    DataModel::ICaptureParam* answer =
        widget->GetSkinData().GetModel().GetObjectsDictionary()->GetParam("answer", false);
    ASSERT_NE(answer, nullptr);
    // Lets the attached widget appear before its place on the screen is clicked.
    PumpFor(200);

    // The user's side runs beside the box's modal loop: click the button,
    // find the box, read its text back, press Enter (the first button).
    wl::RECT screen{};
    wl::GetWindowRect(root, &screen);
    // Aims at the middle of the 200 by 100 skin: with the root window at (10, 20) the click lands
    // on (110, 70). The short sleep lets the move arrive before the click.
    const std::string click = "mousemove " + std::to_string(screen.left + 100) + " " +
                              std::to_string(screen.top + 50) + " sleep 0.1 click 1";
    // -2 means the box was never read, as against -1 for a failed reading.
    std::atomic<int> textPixels{-2};
    std::atomic<bool> done{false};
    std::thread user(
        [&]
        {
            if (XDoTool(click))
            {
                const std::string box =
                    Output("timeout 120 xdotool search --sync --onlyvisible --name 'Halcyra Question'");
                if (!box.empty())
                {
                    // The box is painted some time after it shows: read it
                    // until the text is there, or until a hang is certain.
                    const auto window = static_cast<Window>(std::stoul(box.substr(0, box.find('\n'))));
                    // A separate connection for this thread, as the test's thread is using the
                    // display at the same time.
                    Display* display = XOpenDisplay(nullptr);
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                    do
                    {
                        textPixels = DarkPixels(display, window);
                        if (textPixels.load() > 50)
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    } while (std::chrono::steady_clock::now() < deadline);
                    XCloseDisplay(display);
                    // Enter is sent even when no text was seen, so that the box does not stay open
                    // and hold the pumping thread.
                    XDoTool("key --window " + box.substr(0, box.find('\n')) + " Return");
                }
            }
            // Also reached when the click failed or no box was found, which ends the pump loop
            // early.
            done = true;
        });
    // The user's side may take long on a busy machine: pump until it is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!done.load() && std::chrono::steady_clock::now() < deadline)
    {
        wl::PumpPending(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // done only says that the key was sent; the box may still have to handle it, so pumping goes
    // on until the answer is 0, the index of the first button.
    const bool answered = PumpUntil([&] { return answer->GetValue() == 0; });
    user.join();
    EXPECT_TRUE(answered) << "the answer is " << answer->GetValue();
    EXPECT_GT(textPixels.load(), 50) << "the box's text is drawn";
    // The widget goes while the window it is attached to still exists.
    widget.reset();
}
} // namespace
} // namespace Orvik::AppEngine::Testing
