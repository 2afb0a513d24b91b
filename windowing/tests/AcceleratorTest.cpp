/*
 * Types key chords through the headless input and reads from the recorded messages whether an
 * accelerator table turned them into commands. The fixture first gives the parent window the focus
 * and clears the spy, so the keys go there and set-up messages do not count. A translated key must
 * yield a command and no key-down, any other key a key-down and no command.
 */
#include "windowing/controls/AcceleratorTable.h"
#include "windowing/tests/ControlTestFixture.h"

namespace wl::testing
{
namespace
{
class Accelerators : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        SetFocus(parent);
        spy.Clear();
    }

    // The accelerator commands P received, and whether the key reached it.
    std::vector<WORD> Commands()
    {
        std::vector<WORD> commands;
        for (const headless::SpyEntry& entry : spy.Entries())
        {
            // Windows marks an accelerator's WM_COMMAND by a high word of 1 and a zero lParam; a
            // menu sends 0 in the high word and a control passes its handle in lParam.
            if (entry.record.hwnd == parent && entry.record.message == WM_COMMAND &&
                entry.record.lParam == 0 && HIWORD(entry.record.wParam) == 1)
            {
                commands.push_back(LOWORD(entry.record.wParam));
            }
        }
        return commands;
    }
};

TEST_F(Accelerators, InstalledTableTranslatesExactChordsAndSwallowsTheirKeys)
{
    const ACCEL entries[] = {
        {FVIRTKEY | FCONTROL, 'S', 100}, {FVIRTKEY | FCONTROL | FSHIFT, 'S', 101}, {FVIRTKEY, VK_F5, 102}};
    const HACCEL table = CreateAcceleratorTable(entries, 3);
    ASSERT_NE(table, nullptr);
    SetPumpAcceleratorTable(parent, table);
    // The modifiers must match exactly: Ctrl+Shift+S gives 101 and not 100 as well, and Ctrl+F5
    // gives nothing because the F5 entry names no modifier.
    const struct
    {
        const char* what;
        std::vector<UINT> modifiers;
        UINT key;
        std::vector<WORD> expected;
    } cases[] = {{"Ctrl+S", {VK_CONTROL}, 'S', {100}},
                 {"Ctrl+Shift+S", {VK_CONTROL, VK_SHIFT}, 'S', {101}},
                 {"S", {}, 'S', {}},
                 {"F5", {}, VK_F5, {102}},
                 {"Ctrl+F5", {VK_CONTROL}, VK_F5, {}}};
    for (const auto& test : cases)
    {
        spy.Clear();
        for (const UINT modifier : test.modifiers)
        {
            headless::Key(modifier, true);
        }
        headless::Key(test.key, true);
        headless::Key(test.key, false);
        for (const UINT modifier : test.modifiers)
        {
            headless::Key(modifier, false);
        }
        headless::Pump();
        EXPECT_EQ(Commands(), test.expected) << test.what;
        int keyDowns = 0;
        for (const headless::SpyEntry& entry : spy.Entries())
        {
            // Counts the main key only, as the modifiers produce key-downs of their own.
            keyDowns += entry.record.message == WM_KEYDOWN && entry.record.wParam == test.key ? 1 : 0;
        }
        EXPECT_EQ(keyDowns, test.expected.empty() ? 1 : 0) << test.what;
    }
    EXPECT_EQ(DestroyAcceleratorTable(table), 1);
    // The table was destroyed while still installed for the parent, and the chord must no longer
    // be translated.
    spy.Clear();
    Chord(VK_CONTROL, 'S');
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Accelerators, NothingIsTranslatedWithoutAnInstalledTable)
{
    const ACCEL entry{FVIRTKEY | FCONTROL, 'S', 100};
    const HACCEL table = CreateAcceleratorTable(&entry, 1);
    Chord(VK_CONTROL, 'S');
    EXPECT_TRUE(Commands().empty());
    // Both keys of the chord, Control and S, arrive as key-downs.
    EXPECT_EQ(spy.Count("P", WM_KEYDOWN), 2);
    DestroyAcceleratorTable(table);
    EXPECT_EQ(CreateAcceleratorTable(&entry, 0), nullptr);
    // The handle was destroyed above, so a second destroy reports 0.
    EXPECT_EQ(DestroyAcceleratorTable(table), 0);
}
} // namespace
} // namespace wl::testing
