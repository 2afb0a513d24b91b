/*
 * Checks the way of a key from the virtual device through the message queue to the focused window,
 * and the lookups between keys and characters. The tests feed events with headless::Key, which
 * changes the device state at once but only queues the message; a pump or a PeekMessage then moves
 * it on. Expected messages are compared whole, with the repeat count, scan code and flag bits of
 * lParam. One test hands keys on to a foreign window and reads them back as forwarded keys.
 */
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/Focus.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Keymap.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace wl::testing
{
namespace
{
// Gives each test a visible, focused window W, since keys go to the window with the focus. The
// base SetUp must run first, because it registers the class that Create uses, and the spy is
// cleared so that creation and focus messages don't count.
class KeyboardInputTest : public LayerTest
{
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        window = Create("W", WS_POPUP | WS_VISIBLE);
        SetFocus(window);
        spy.Clear();
    }

    // The key and character messages W received: message, wParam, lParam.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> Keys()
    {
        std::vector<std::tuple<UINT, WPARAM, LPARAM>> found;
        for (const headless::SpyEntry& entry : spy.Entries())
        {
            const UINT message = entry.record.message;
            if (entry.record.window == "W" && message >= WM_KEYFIRST && message <= WM_KEYLAST)
            {
                found.emplace_back(message, entry.record.wParam, entry.record.lParam);
            }
        }
        return found;
    }

    HWND window = nullptr;
};

// Bits 30 and 31 together: the key was down before, and is now being released.
constexpr LPARAM kUp = LPARAM{3} << 30;
// Bit 30 alone: the key was already down when this press came, which marks an auto-repeat.
constexpr LPARAM kRepeat = LPARAM{1} << 30;
// Bit 29: Alt was held during the key.
constexpr LPARAM kAlt = LPARAM{1} << 29;

// Builds the lParam of a first press: a repeat count of 1 in the low word and the scan code from
// bit 16 up, so scan code 30 gives 0x1E0001.
LPARAM Scan(UINT scan)
{
    return 1 | static_cast<LPARAM>(scan << 16);
}

TEST_F(KeyboardInputTest, KeysGiveWin32MessagesAndTranslateIntoWholeCharacters)
{
    using Messages = std::vector<std::tuple<UINT, WPARAM, LPARAM>>;
    const UINT a = 30;
    const UINT c = 46;
    const UINT f = 33;
    const struct
    {
        const char* what;
        std::function<void()> type;
        Messages expected;
    } cases[] = {
        {"a",
         []
         {
             headless::Key('A', true, "a");
             headless::Key('A', false);
         },
         {{WM_KEYDOWN, 'A', Scan(a)}, {WM_CHAR, 'a', Scan(a)}, {WM_KEYUP, 'A', Scan(a) | kUp}}},
        {"auto-repeat",
         []
         {
             headless::Key('A', true, "a");
             headless::Key('A', true, "a", true);
             headless::Key('A', true, "a", true);
         },
         {{WM_KEYDOWN, 'A', Scan(a)},
          {WM_CHAR, 'a', Scan(a)},
          {WM_KEYDOWN, 'A', Scan(a) | kRepeat},
          {WM_CHAR, 'a', Scan(a) | kRepeat},
          {WM_KEYDOWN, 'A', Scan(a) | kRepeat},
          {WM_CHAR, 'a', Scan(a) | kRepeat}}},
        {"Ctrl+C",
         []
         {
             headless::Key(VK_CONTROL, true);
             headless::Key('C', true, "c");
         },
         {{WM_KEYDOWN, VK_CONTROL, Scan(29)}, {WM_KEYDOWN, 'C', Scan(c)}, {WM_CHAR, 3, Scan(c)}}},
        {"U+1F600",
         [] { headless::Key(VK_PACKET, true, "\xF0\x9F\x98\x80"); },
         {{WM_KEYDOWN, VK_PACKET, Scan(0)}, {WM_CHAR, 0x1F600, Scan(0)}}},
        {"Alt+F",
         []
         {
             headless::Key(VK_MENU, true);
             headless::Key('F', true, "f");
             headless::Key('F', false);
         },
         {{WM_SYSKEYDOWN, VK_MENU, Scan(56) | kAlt},
          {WM_SYSKEYDOWN, 'F', Scan(f) | kAlt},
          {WM_SYSCHAR, 'f', Scan(f) | kAlt},
          {WM_SYSKEYUP, 'F', Scan(f) | kAlt | kUp}}},
        {"Enter without text",
         [] { headless::Key(VK_RETURN, true); },
         {{WM_KEYDOWN, VK_RETURN, Scan(28)}, {WM_CHAR, '\r', Scan(28)}}},
    };
    for (const auto& testCase : cases)
    {
        spy.Clear();
        testCase.type();
        headless::Pump();
        EXPECT_EQ(Keys(), testCase.expected) << testCase.what << "\n" << spy.Describe();
        // Some cases leave keys held, such as Ctrl or Alt. Releasing them here keeps a modifier
        // from changing the next case, and the messages this makes are dropped by the clear at the
        // top of the loop.
        for (const UINT key : {UINT{'A'}, UINT{'C'}, UINT{'F'}, VK_CONTROL, VK_MENU, VK_PACKET, VK_RETURN})
        {
            headless::Key(key, false);
        }
        headless::Pump();
    }
}

TEST_F(KeyboardInputTest, KeyStateFollowsTheQueueAndAsyncStateTheDevice)
{
    headless::Key(VK_SHIFT, true);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "not yet removed from the queue";
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "peeking removes nothing";
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    // The down flag is the top bit of a signed 16-bit value, so a held key reads as negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);
    headless::Key(VK_SHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // The release is still queued, so the two states now differ the other way round: the device
    // says up, the queue state says down.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    headless::Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    headless::Key(VK_CAPITAL, true);
    headless::Key(VK_CAPITAL, false);
    headless::Pump();
    // The low bit is the toggle and outlasts the release. Exactly 1 means toggled on and not held.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled";
}

TEST_F(KeyboardInputTest, ToUnicodeIsAPureLookupGivingOneCodePoint)
{
    BYTE state[256] = {};
    // The state is captured by reference, so each edit of the array below applies to the next
    // lookup. Any count other than 1 becomes an empty string.
    const auto lookUp = [&](UINT key)
    {
        wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
        const int count = ToUnicode(key, 0, state, buffer, 4, 0);
        return count == 1 ? std::u32string(1, static_cast<char32_t>(buffer[0])) : std::u32string();
    };
    EXPECT_EQ(lookUp('A'), U"a");
    EXPECT_EQ(lookUp(VK_OEM_1), U";");
    EXPECT_EQ(lookUp(VK_LEFT), U"");
    // 0x80 marks a key as held, while 0x01, used for Caps Lock below, marks it as toggled.
    state[VK_SHIFT] = 0x80;
    EXPECT_EQ(lookUp('A'), U"A");
    EXPECT_EQ(lookUp('2'), U"@");
    EXPECT_EQ(lookUp(VK_OEM_7), U"\"");
    state[VK_SHIFT] = 0;
    state[VK_CAPITAL] = 0x01;
    EXPECT_EQ(lookUp('Q'), U"Q");
    state[VK_CONTROL] = 0x80;
    // 'V' is 0x56, and its low five bits give 0x16. Caps Lock is still on and makes no difference.
    EXPECT_EQ(lookUp('V'), U"\x16");
    state[VK_MENU] = 0x80;
    // Ctrl and Alt together give no character.
    EXPECT_EQ(lookUp('V'), U"");
    EXPECT_EQ(lookUp('V'), U"") << "asking twice gives the same";

    EXPECT_EQ(VkKeyScanA('a'), 'A');
    // The low byte is the key and the high byte the modifiers needed: 0x100 for Shift, 0x200 for
    // Ctrl. A character without a key gives -1.
    EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
    EXPECT_EQ(VkKeyScanA('?'), static_cast<short>(0x100 | VK_OEM_2));
    EXPECT_EQ(VkKeyScanA('\x03'), 0x200 | 'C');
    EXPECT_EQ(VkKeyScanA(' '), static_cast<short>(VK_SPACE));
    EXPECT_EQ(VkKeyScanA('\x80'), -1);
}

TEST_F(KeyboardInputTest, KeysTheEditorPassesToTheHostWindowAreForwarded)
{
    const std::uint64_t host = headless::CreateForeignWindow(RECT{0, 0, 300, 300});
    const HWND wrapper = WrapForeignWindow(host);
    ASSERT_NE(wrapper, nullptr);
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
        {
            if (hwnd == window && (message == WM_KEYDOWN || message == WM_KEYUP))
            {
                // The message carries just the key in wParam and the bits in lParam, so the
                // modifiers and the text checked below have to be found by other means.
                PostMessage(wrapper, message, wParam, lParam);
                return 0;
            }
            return std::nullopt;
        });
    headless::Key(VK_SHIFT, true);
    headless::Key('S', true, "S");
    headless::Key('S', false);
    headless::Pump();
    const std::vector<headless::ForwardedKey> forwarded = headless::ForwardedKeys();
    // Shift down, S down and S up, so index 1 is the press of S.
    ASSERT_EQ(forwarded.size(), 3u);
    EXPECT_EQ(forwarded[1].nativeId, host);
    EXPECT_EQ(forwarded[1].key.virtualKey, UINT{'S'});
    EXPECT_TRUE(forwarded[1].key.down);
    EXPECT_EQ(forwarded[1].key.scanCode, 31u);
    EXPECT_EQ(forwarded[1].key.modifiers, kModifierShift);
    EXPECT_EQ(forwarded[1].key.text, "S");
    EXPECT_FALSE(forwarded[2].key.down);
}

TEST_F(KeyboardInputTest, DisabledWindowsTakeNoKeys)
{
    EnableWindow(window, 0);
    headless::Key('A', true, "a");
    headless::Pump();
    EXPECT_TRUE(Keys().empty());
}
} // namespace
} // namespace wl::testing
