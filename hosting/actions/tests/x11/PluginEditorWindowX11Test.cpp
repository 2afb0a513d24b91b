// Debian's VST 2 editors shown in the plug-in editor window on the X server
// of $DISPLAY (run under xvfb-run -a). Skipped without a server or without
// the packages.
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/actions/tests/x11/DebianEditorFixture.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"

#include "foundation/core/ICommand.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

using namespace Orvik::Audio;
using namespace Orvik::Audio::PluginHost;
using PluginHost::Testing::EditorCase;

namespace
{
// Runs real VST 2 editors in the window by two routes: first with a plug-in value that the test
// loads itself, then through a skin slot's action that takes the module from the file dialog. Both
// tests show the editor twice, pump messages until the window reports it open, compare the client
// area with the size listed for the module, and end each showing with the close command a user
// would give. The first test follows that close to the event's listener and the editor, the second
// to the skin's show parameter. The plug-in must outlive the window that shows its editor.
class CCount : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class PluginEditorWindowX11Test : public PluginHost::Testing::CDebianEditorTest
{
};
} // namespace

TEST_P(PluginEditorWindowX11Test, TheWindowHoldsTheEditorAtItsSizeAndTheUserClosingItClosesTheEditor)
{
    const EditorCase& c = GetParam();
    auto value = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
    ASSERT_TRUE(value->LoadPlugin(c.path, 0));
    Plugin::IPluginEditor* editor = nullptr;
    const DSP::IConstFilterProductInfo* info = nullptr;
    // The lambda only takes out two pointers. They are used long after Call returns, so they rely
    // on the value keeping its plug-in instance until the end of the test.
    value->GetInstance()->Call(
        [&](Plugin::IAudioPlugin& plugin)
        {
            editor = plugin.GetEditor();
            info = &plugin.GetInfo();
        });
    ASSERT_NE(editor, nullptr);
    // Declared outside the window's block, so that the counter outlives the event that is given
    // its address.
    CCount closedByUser;
    {
        CPluginEditorWindow window(nullptr);
        window.GetUserClosedEvent().AddListener(&closedByUser);
        window.SetTitlePrefix("Slot 1 / ");
        // The second pass shows the same editor in the same window object, so a close by the user
        // must leave both fit to be opened again.
        for (int showing = 0; showing < 2; ++showing)
        {
            SCOPED_TRACE(showing);
            window.ShowEditor(editor, info, nullptr, false);
            const wl::HWND hwnd = window.GetNativeHandle();
            ASSERT_NE(hwnd, nullptr);
            // The handle is expected as soon as ShowEditor returns, but the editor may open later,
            // so its opening is awaited by pumping.
            ASSERT_TRUE(PumpUntil([&] { return window.IsEditorOpen(); }));
            const unsigned long native = wl::GetNativeWindowId(hwnd);
            EXPECT_TRUE(PumpUntil([&] { return ChildCount(native) == 1; })) << "the plug-in's X child";
            wl::RECT client{};
            wl::GetClientRect(hwnd, &client);
            EXPECT_EQ(client.right - client.left, c.width);
            EXPECT_EQ(client.bottom - client.top, c.height);
            char title[128] = {};
            wl::GetWindowText(hwnd, title, sizeof(title));
            EXPECT_EQ(std::string(title), std::string("Slot 1 / ") + info->GetName());
            if (showing == 0)
            {
                // An editor drawing with OpenGL loaded the drivers: they stay, so
                // that the sanitizers name what they find in them.
                wl::testing::PinGlDrivers();
                // Time to draw before the picture.
                PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
                WritePicture(native, c.name, c.width, c.height);
            }
            wl::SendMessage(hwnd, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
            // No message is pumped between the close command and this check: the native window
            // must be gone by the time SendMessage returns.
            EXPECT_EQ(wl::IsWindow(hwnd), 0);
            // One close must notify exactly once: the count is 1 after the first showing and 2
            // after the second. A doubled notification would already give 2 in the first.
            EXPECT_EQ(closedByUser.count, showing + 1);
            EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(0, 0)) << "the editor was closed";
        }
        window.GetUserClosedEvent().RemoveAllOf(&closedByUser);
    }
    // The plug-in goes only here, after the block above has destroyed the window that was given
    // its editor.
    value.reset();
}

TEST_P(PluginEditorWindowX11Test, ASkinSlotLoadsThePluginThroughTheModuleDialogAndShowsItsEditor)
{
    const EditorCase& c = GetParam();
    PluginHost::Testing::CSkinWithSlot skin(c.path);
    const auto& chooser = skin.chooser;
    const auto& objects = skin.objects;
    const auto& action = skin.action;
    action->LoadVSTPlugin();
    EXPECT_EQ(chooser->titles, std::vector<std::string>{"Open VST (64-bit)"});
    ASSERT_NE(action->GetRunningPlugin(), nullptr);
    EXPECT_NE(action->GetRunningPlugin(), objects->slot.hosted.fake)
        << "the module replaced the slot's plug-in";
    EXPECT_EQ(objects->slot.loaded.GetValue(), 1.0);
    EXPECT_EQ(objects->show.GetValue(), 1.0) << "a module loaded from the dialog shows its editor";
    for (int showing = 0; showing < 2; ++showing)
    {
        SCOPED_TRACE(showing);
        CPluginEditorWindow* window = action->GetEditorWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return window->IsEditorOpen(); }));
        const wl::HWND hwnd = window->GetNativeHandle();
        const unsigned long native = wl::GetNativeWindowId(hwnd);
        EXPECT_TRUE(PumpUntil([&] { return ChildCount(native) == 1; })) << "the plug-in's X child";
        wl::RECT client{};
        wl::GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right - client.left, c.width);
        EXPECT_EQ(client.bottom - client.top, c.height);
        char title[128] = {};
        wl::GetWindowText(hwnd, title, sizeof(title));
        // A search backwards from position 0 can match only at the start, so this tests the prefix
        // and leaves the rest of the title open.
        EXPECT_EQ(std::string(title).rfind("Slot 1: ", 0), 0u) << title;
        if (showing == 0)
        {
            wl::testing::PinGlDrivers();
            // The condition is never true, so this pumps for the full 1.5 seconds and gives the
            // editor time to draw before the picture.
            PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
            WritePicture(native, std::string("slot_") + c.name, c.width, c.height);
        }
        // The user closes the window: the skin's parameter follows.
        wl::SendMessage(hwnd, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
        EXPECT_EQ(objects->show.GetValue(), 0.0);
        EXPECT_EQ(wl::IsWindow(hwnd), 0);
        // "Show Editor" opens it again.
        if (showing == 0)
        {
            // Reopening only after the first pass gives the second an open editor to wait for and
            // leaves the window closed at the end.
            action->ToggleEditor();
            EXPECT_EQ(objects->show.GetValue(), 1.0);
        }
    }
}

// The case's name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    DebianEditors, PluginEditorWindowX11Test,
    ::testing::Values(EditorCase{"comp_delay_mono", "/usr/lib/vst/lsp-plugins/comp-delay-mono.so", 812, 210},
                      EditorCase{"dragonfly_room_reverb", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", 920,
                                 345}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });
