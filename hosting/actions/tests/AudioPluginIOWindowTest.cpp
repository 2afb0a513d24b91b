/*
 * Drives the modal audio I/O window through its list boxes and buttons and checks the routing map
 * it edits, along with the helpers that build its list texts, its title and its host channel
 * count. The fixture posts a private message to a helper window before the modal call, so a test's
 * step runs inside the modal loop, chooses items there and posts the click that ends the loop.
 * Choices go straight into the map the window was given, while the result of the modal call says
 * whether they were accepted. EditPluginIOMap is checked for handing on accepted changes alone.
 */
#include "hosting/actions/AudioIOListItems.h"
#include "hosting/actions/CAudioPluginIOWindow.h"
#include "hosting/actions/EditPluginIOMap.h"

#include "hosting/CBuiltInPluginPropertyValue.h"
#include "hosting/tests/FakePlugin.h"

#include "datamodel/objects/CCaptureParam.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
std::string ClassOf(wl::HWND window)
{
    char name[64] = {};
    wl::GetClassName(window, name, sizeof(name));
    return name;
}

// Walks depth first and appends a match before the matches among its own children, so the result
// follows the sibling order of GetWindow. Matches are added to what the vector already holds.
void Collect(wl::HWND parent, const char* className, std::vector<wl::HWND>& found)
{
    for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        if (ClassOf(child) == className)
        {
            found.push_back(child);
        }
        Collect(child, className, found);
    }
}

// The window's lists in creation order: the input and output count lists,
// then the input channel lists, then the output channel lists.
std::vector<wl::HWND> Lists(wl::HWND window)
{
    std::vector<wl::HWND> lists;
    Collect(window, "ComboBox", lists);
    // The walk meets the last created list first, so the result is turned round. The tests rely on
    // the positions: with 4 inputs and 4 outputs, 0 and 1 are the count lists, 2 to 5 the input
    // rows and 6 to 9 the output rows.
    std::reverse(lists.begin(), lists.end());
    return lists;
}

// Returns the first button whose caption matches exactly, or null when there is none. The buffer
// holds 31 characters beside the terminator, so a longer caption arrives cut and does not match.
wl::HWND FindButton(wl::HWND window, const char* caption)
{
    std::vector<wl::HWND> buttons;
    Collect(window, "Button", buttons);
    for (wl::HWND button : buttons)
    {
        char text[32] = {};
        wl::GetWindowText(button, text, sizeof(text));
        if (std::string(text) == caption)
        {
            return button;
        }
    }
    return nullptr;
}

int Count(wl::HWND list)
{
    return static_cast<int>(wl::SendMessage(list, wl::CB_GETCOUNT, 0, 0));
}

int Selected(wl::HWND list)
{
    return static_cast<int>(wl::SendMessage(list, wl::CB_GETCURSEL, 0, 0));
}

bool Visible(wl::HWND window)
{
    return wl::IsWindowVisible(window) != 0;
}

// Chooses an item of a closed list as the user does with the arrow keys.
void Choose(wl::HWND list, int item)
{
    // In Win32, CB_SETCURSEL alone does not notify the parent, so the selection is put on a
    // neighbour and an arrow key makes the last step. Item 3 of 6 is reached from item 4 with the
    // up key. Item 4 of 5 has nothing after it and is reached from item 3 with the down key.
    const bool up = item + 1 < Count(list);
    wl::SendMessage(list, wl::CB_SETCURSEL, static_cast<wl::WPARAM>(up ? item + 1 : item - 1), 0);
    wl::SendMessage(list, wl::WM_KEYDOWN, up ? wl::VK_UP : wl::VK_DOWN, 0);
    wl::headless::Pump();
}

void Click(wl::HWND window, const char* caption)
{
    // The click is posted, so it is handled once the step has returned to the modal loop. A sent
    // click would act on the window while the step is still using it.
    wl::PostMessage(FindButton(window, caption), wl::BM_CLICK, 0, 0);
}

class AudioPluginIOWindows : public GUI::Testing::GuiTest
{
protected:
    static constexpr wl::UINT kInsideWindow = wl::WM_APP + 21;

    void SetUp() override
    {
        GuiTest::SetUp();
        helper = CreateTopLevel(0, 0);
        SetProcedure(
            [this](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == helper && message == kInsideWindow)
                {
                    // The active window is handed on for tests whose window is created inside the
                    // function under test, where they have no handle of their own. Run ignores it
                    // and uses the handle of its window.
                    step(wl::GetActiveWindow());
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
    }

    // A processor of the given description, prepared at the configuration.
    void Describe(DSP::CProcessInfo info, int configuration)
    {
        // The description has to be in place before Prepare, which receives the configuration only
        // as an index.
        processor.info = std::move(info);
        DSP::ProcessingSetup setup;
        setup.ioConfigurationIndex = configuration;
        processor.Prepare(48000.0, setup);
    }

    // Runs the window modally; the step runs inside its loop and must close it.
    bool Run(DSP::CProcessorIOMap& map, int hostChannels, std::function<void(wl::HWND)> inside)
    {
        // One number serves as both the host's input and its output channel count.
        CAudioPluginIOWindow window(&map, &processor, hostChannels, hostChannels);
        window.SetTitle("Fake Audio I/O");
        step = [&window, inside](wl::HWND) { inside(window.GetNativeHandle()); };
        // ShowModal does not return until the window closes, so the message must be queued first
        // and is then dispatched by the modal loop. The step refers to the local window and is
        // valid only during this call.
        wl::PostMessage(helper, kInsideWindow, 0, 0);
        return window.ShowModal(nullptr);
    }

    // Declared before the processor, because members are initialised in this order and the
    // processor is constructed with the record.
    CFakeRecord record;
    CFakeProcessor processor{record};
    wl::HWND helper = nullptr;
    std::function<void(wl::HWND)> step;
};

// The second argument is the count shown behind "Automatic", and -1 leaves it out. The third is
// the highest count offered, so a count list has two items more than that: 5 for a highest count
// of 3. A channel list has one item more than its channels, for "None".
TEST(AudioIOListItems, CountAndChannelListsReadAsTheUserSeesThem)
{
    EXPECT_EQ(CountListItems(true, 2, 3),
              (std::vector<std::string>{"Automatic (2)", "0 Inputs", "1 Input", "2 Inputs", "3 Inputs"}));
    EXPECT_EQ(CountListItems(false, -1, 2),
              (std::vector<std::string>{"Automatic", "0 Outputs", "1 Output", "2 Outputs"}));
    EXPECT_EQ(CountListItems(true, 0, 0), (std::vector<std::string>{"Automatic (0)", "0 Inputs"}));
    EXPECT_EQ(ChannelListItems(3), (std::vector<std::string>{"None", "Channel 1", "Channel 2", "Channel 3"}));
    EXPECT_EQ(ChannelListItems(0), (std::vector<std::string>{"None"}));
}

TEST_F(AudioPluginIOWindows, AutomaticInputsHideTheRowsUntilACountIsChosenAndASmallerCountKeepsTheMapping)
{
    // Four channels at most, prepared with two.
    Describe(DSP::MakeChannelsProcessInfo(4), 1);
    // A new map leaves both counts automatic, which the getters report as -1.
    DSP::CProcessorIOMap map;
    const bool accepted = Run(map, 4,
                              [&](wl::HWND window)
                              {
                                  const std::vector<wl::HWND> lists = Lists(window);
                                  // Rows exist for the processor's full 4 channels each way,
                                  // whatever count is chosen. Choosing a count only shows or hides
                                  // them, so the positions in this vector stay valid throughout
                                  // the step.
                                  ASSERT_EQ(lists.size(), 2u + 4u + 4u);
                                  EXPECT_EQ(Count(lists[0]), 6) << "Automatic and 0 to 4 inputs";
                                  EXPECT_EQ(Selected(lists[0]), 0);
                                  for (int i = 2; i < 6; ++i)
                                  {
                                      EXPECT_FALSE(Visible(lists[i])) << "input row " << i - 2;
                                  }
                                  // Item 0 is "Automatic", so item n stands for n - 1 inputs and
                                  // item 3 gives 2. The map can be checked with the window still
                                  // open because the choice is written at once.
                                  Choose(lists[0], 3);
                                  EXPECT_EQ(map.GetInputsCount(), 2);
                                  EXPECT_TRUE(Visible(lists[2]));
                                  EXPECT_TRUE(Visible(lists[3]));
                                  EXPECT_FALSE(Visible(lists[4]));
                                  EXPECT_EQ(Selected(lists[2]), 1) << "host channel 1";
                                  EXPECT_EQ(Selected(lists[3]), 2) << "host channel 2";
                                  // In a channel list item n is host channel n, but the map counts
                                  // channels from zero, so item 4 is stored as 3.
                                  Choose(lists[2], 4);
                                  EXPECT_EQ(map.GetInputMapping(0), 3);
                                  // Item 2 is one input. The second row disappears, while the
                                  // first keeps host channel 4 instead of falling back to channel
                                  // 1.
                                  Choose(lists[0], 2);
                                  EXPECT_EQ(map.GetInputsCount(), 1);
                                  EXPECT_TRUE(Visible(lists[2]));
                                  EXPECT_FALSE(Visible(lists[3]));
                                  EXPECT_EQ(Selected(lists[2]), 4) << "the mapping is kept";
                                  Click(window, "Ok");
                              });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(map.GetInputsCount(), 1);
    EXPECT_EQ(map.GetInputMapping(0), 3);
    EXPECT_EQ(map.GetOutputsCount(), -1);
}

// With no inputs the count list still offers "Automatic" and "0 Inputs", hence 2 items, and the
// output list has 2 + 2 = 4. As there are no input rows, position 2 is already the first output
// row.
TEST_F(AudioPluginIOWindows, AProcessorWithoutInputsHasTwoCountItemsAndNoInputRows)
{
    Describe(DSP::CProcessInfo(0, 2), -1);
    DSP::CProcessorIOMap map;
    Run(map, 2,
        [&](wl::HWND window)
        {
            const std::vector<wl::HWND> lists = Lists(window);
            ASSERT_EQ(lists.size(), 2u + 0u + 2u);
            EXPECT_EQ(Count(lists[0]), 2);
            EXPECT_EQ(Count(lists[1]), 4);
            Click(window, "Cancel");
        });
}

TEST_F(AudioPluginIOWindows, ChannelListsOfferTheHostChannelsAndAMappingBeyondThemShowsAsNoneAndStays)
{
    Describe(DSP::MakeChannelsProcessInfo(2), -1);
    DSP::CProcessorIOMap map;
    map.SetInputsCount(2);
    // Mappings count from zero, so 9 means host channel 10, beyond the 6 offered. The row has to
    // show "None" without writing that to the map, which the comparison with the copy proves after
    // Ok.
    map.SetInputMapping(1, 9);
    map.SetOutputsCount(2);
    const DSP::CProcessorIOMap before = map;
    const bool accepted = Run(map, 6,
                              [&](wl::HWND window)
                              {
                                  const std::vector<wl::HWND> lists = Lists(window);
                                  ASSERT_EQ(lists.size(), 6u);
                                  for (int i = 2; i < 6; ++i)
                                  {
                                      EXPECT_EQ(Count(lists[i]), 7) << "None and host channels 1 to 6";
                                      EXPECT_TRUE(Visible(lists[i]));
                                  }
                                  EXPECT_EQ(Selected(lists[2]), 1);
                                  EXPECT_EQ(Selected(lists[3]), 0) << "host channel 10 is not offered";
                                  // Position 5 is the second output row. Its mapping was not set
                                  // here, so it shows the default, host channel 2.
                                  EXPECT_EQ(Selected(lists[5]), 2);
                                  Click(window, "Ok");
                              });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(map == before);
}

TEST_F(AudioPluginIOWindows, FortyInputRowsContinueInFurtherColumns)
{
    Describe(DSP::MakeChannelsProcessInfo(40), -1);
    DSP::CProcessorIOMap map;
    map.SetInputsCount(40);
    Run(map, 40,
        [&](wl::HWND window)
        {
            const std::vector<wl::HWND> lists = Lists(window);
            ASSERT_EQ(lists.size(), 2u + 40u + 40u);
            // Rows in one column share their left edge, so the number of distinct left edges is
            // the number of columns. The two limits start at opposite extremes, so the first row
            // replaces both.
            std::set<int> columns;
            int top = std::numeric_limits<int>::max();
            int bottom = std::numeric_limits<int>::min();
            for (int i = 2; i < 42; ++i)
            {
                EXPECT_TRUE(Visible(lists[i]));
                wl::RECT rect{};
                wl::GetWindowRect(lists[i], &rect);
                columns.insert(rect.left);
                top = std::min(top, static_cast<int>(rect.top));
                bottom = std::max(bottom, static_cast<int>(rect.bottom));
            }
            EXPECT_GT(columns.size(), 1u);
            // Measured over all columns, from the highest top to the lowest bottom.
            EXPECT_LE(bottom - top, 420);
            Click(window, "Cancel");
        });
}

TEST_F(AudioPluginIOWindows, CancelAndClosingLeaveTheAnswerFalse)
{
    Describe(DSP::MakeChannelsProcessInfo(2), -1);
    struct Case
    {
        const char* what;
        std::function<void(wl::HWND)> close;
    };
    const Case cases[] = {
        {"Cancel", [](wl::HWND window) { Click(window, "Cancel"); }},
        {"close box", [](wl::HWND window) { wl::PostMessage(window, wl::WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases)
    {
        DSP::CProcessorIOMap map;
        EXPECT_FALSE(Run(map, 2,
                         [&](wl::HWND window)
                         {
                             // Item 2 of the output list is one output. The edit stays in the map
                             // even though the answer is false, so a caller must pass a copy and
                             // use it only when the answer is true.
                             Choose(Lists(window)[1], 2);
                             c.close(window);
                         }))
            << c.what;
        EXPECT_EQ(map.GetOutputsCount(), 1) << c.what << ": the copy was edited, the caller drops it";
    }
}

TEST_F(AudioPluginIOWindows, TheValuesMapIsRebuiltOnlyFromAnAcceptedChange)
{
    CBuiltInPluginPropertyValue value;
    value.AttachInstance(new CFakePlugin(record, "Delay"), "fake");
    processor.info = DSP::MakeChannelsProcessInfo(2);
    struct Case
    {
        const char* what;
        std::function<void(wl::HWND)> inside;
        bool changed;
    };
    const Case cases[] = {
        {"Ok without change", [](wl::HWND window) { Click(window, "Ok"); }, false},
        {"Cancel after a change",
         [](wl::HWND window)
         {
             Choose(Lists(window)[0], 2);
             Click(window, "Cancel");
         },
         false},
        {"Ok after a change",
         [](wl::HWND window)
         {
             Choose(Lists(window)[0], 2);
             Click(window, "Ok");
         },
         true},
    };
    for (const Case& c : cases)
    {
        // EditPluginIOMap creates the window itself, so the step finds it as the active window,
        // which it is while its modal loop runs.
        step = [&c](wl::HWND) { c.inside(wl::GetActiveWindow()); };
        wl::PostMessage(helper, kInsideWindow, 0, 0);
        DSP::CProcessorIOMap edited;
        // The mute flag serves as a marker. It is still set when the function left the result
        // alone, and it is cleared when an accepted map, whose own flag is not set, is written
        // over it.
        edited.SetMuteUnusedChannels(true);
        const bool changed = EditPluginIOMap(value, processor, 2, "Delay Audio I/O", nullptr, edited);
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_EQ(edited.GetInputsCount(), c.changed ? 1 : -1) << c.what;
        EXPECT_EQ(edited.GetMuteUnusedChannels(), !c.changed) << c.what << ": untouched unless changed";
        EXPECT_EQ(value.GetIOMap().GetInputsCount(), -1) << c.what << ": the value itself is never edited";
    }
}

TEST_F(AudioPluginIOWindows, TheTitleTakesTheCustomNameElseThePluginName)
{
    CBuiltInPluginPropertyValue value;
    value.AttachInstance(new CFakePlugin(record, "Delay"), "fake");
    // A null custom name and an empty one both count as no name, so the plug-in's name is used.
    EXPECT_STREQ(AudioIOWindowTitle("Lead", value).GetCString(), "Lead Audio I/O");
    EXPECT_STREQ(AudioIOWindowTitle("", value).GetCString(), "Delay Audio I/O");
    EXPECT_STREQ(AudioIOWindowTitle(nullptr, value).GetCString(), "Delay Audio I/O");
}

TEST(AudioIOHostChannels, TheLargerConnectedCountAndAMissingOneIsTheProcessorsOwn)
{
    CFakeRecord record;
    CFakeProcessor processor(record);
    processor.info = DSP::CProcessInfo(3, 5);
    DataModel::Objects::CCaptureParam inputs;
    DataModel::Objects::CCaptureParam outputs;
    // Clipping is off on both parameters, as the table needs values such as -4 and 1e300 set as
    // they stand.
    inputs.SetClip(false);
    outputs.SetClip(false);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        bool hasInputs;
        double inputValue;
        bool hasOutputs;
        double outputValue;
        int channels;
    };
    // The processor has 3 inputs and 5 outputs, and these stand in for a missing parameter. With
    // only 1 output given, the result is the larger of 3 and 1. A value of 2.5 rounds to 3, NaN
    // and negative values count as 0, and a huge value is held at kMaxChannels.
    const Case cases[] = {
        {"2 and 6 connected", true, 2.0, true, 6.0, 6},
        {"rounded", true, 2.5, true, 1.2, 3},
        {"no parameters: the processor's counts", false, 0.0, false, 0.0, 5},
        {"only inputs given", true, 8.0, false, 0.0, 8},
        {"only outputs given", false, 0.0, true, 1.0, 3},
        {"nonsense values", true, nan, true, -4.0, 0},
        {"huge", true, 1e300, true, 0.0, DSP::CProcessorIOMap::kMaxChannels},
    };
    for (const Case& c : cases)
    {
        inputs.SetValue(c.inputValue);
        outputs.SetValue(c.outputValue);
        EXPECT_EQ(AudioIOHostChannels(c.hasInputs ? &inputs : nullptr, c.hasOutputs ? &outputs : nullptr,
                                      processor),
                  c.channels)
            << c.what;
    }
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
