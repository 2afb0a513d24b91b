/*
 * Tests a slot's copy, cut and paste, the parameter list it puts on the clipboard, and option
 * commands such as oversampling, bypass and colour. Slots are numbered in the order AddSlot
 * creates them, so Skin(0) holds the first slot's objects and Skin(1) the second's. A copy carries
 * the plug-in and, when parameters are assigned, their indices, and a paste with map checks those
 * indices against the pasted plug-in before giving them to free controls. Results are read from
 * the skin's parameters and the running plug-in. Message box answers and dialog input are prepared
 * before the command that opens the box or dialog.
 */
#include "hosting/actions/PluginSlotClipboard.h"
#include "hosting/actions/tests/SlotCommandsFixture.h"

#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/tests/CMemoryClipboard.h"
#include "plugin/IAudioProcessingOptions.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/ColorDialog.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/headless/InputInjector.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"
#include "windowing/headless/SpyRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing::SlotCommands
{
namespace
{
using Lists = std::vector<std::vector<int>>;

std::string NameOf(const DataModel::ICaptureString& string)
{
    // A null string and an empty one both read as "", so the tests cannot tell them apart and need
    // not.
    return string.GetValue() != nullptr ? string.GetValue() : "";
}

// Counts the gestures of a capture.
struct CGestureCount : public Core::ICommand
{
    explicit CGestureCount(Core::ICapture& capture) : m_capture(capture)
    {
        // The capture must outlive this counter, since the destructor removes the listener from
        // its event. Counting ends means that several value changes within one gesture count once.
        m_capture.GetEndCaptureEvent().AddListener(this);
    }
    ~CGestureCount() override { m_capture.GetEndCaptureEvent().RemoveAllOf(this); }
    void Execute() override { ++ends; }
    int ends = 0;

private:
    Core::ICapture& m_capture;
};

// The "PluginParamsMap" entry as another program could write it.
void PutParamsMapText(System::IClipboard& clipboard, const std::string& data)
{
    Core::CCharString format;
    Serialization::MakeFormatName(kPluginParamsMapType, nullptr, format);
    // The attributes are inserted unescaped, so the caller has to pass well-formed ones.
    const std::string text = "<ClipboardData><Data " + data + "/></ClipboardData>";
    // The size includes the terminating zero.
    clipboard.SetData(text.c_str(), static_cast<int>(text.size() + 1), format.GetCString());
}

using SlotClipboard = SlotCommandsTest;

TEST_F(SlotClipboard,
       PasteWithMapGivesTheOtherSlotThePlugInItsNameTheExtraObjectAndItsParametersOnFreeControls)
{
    // Both slots name an extra object, so its value travels with the copy: 0.25 goes from the
    // first skin's object to the second's.
    CLoadAudioPluginAction& source = AddSlot({{"copy_paste_extra_object_id", "extra"}});
    CLoadAudioPluginAction& target = AddSlot({{"copy_paste_extra_object_id", "extra"}});
    Skin(0).slot.name.SetValue("Lead Delay");
    Skin(0).extra.SetValue(0.25);
    // Parameter 5 takes the first control and 2 the second. The paste has to keep this order, so
    // the target reads {5}, {2} and not a sorted list.
    source.MapParameter(5);
    source.MapParameter(2);
    Skin(0).plugin->state = 42;
    source.CopyPlugin();
    EXPECT_TRUE(target.CanPastePlugin());
    EXPECT_TRUE(target.CanPasteParamsMap());

    target.PastePluginWithMap();

    ASSERT_NE(target.GetRunningPlugin(), nullptr);
    auto* pasted = dynamic_cast<CParamsPlugin*>(target.GetRunningPlugin());
    ASSERT_NE(pasted, nullptr);
    // The paste must create an instance of its own, yet with the state 42 that the source had when
    // it was copied.
    EXPECT_NE(pasted, Skin(0).plugin);
    EXPECT_EQ(pasted->state, 42);
    EXPECT_EQ(NameOf(Skin(1).slot.name), "Lead Delay");
    EXPECT_EQ(Skin(1).Mapped(), (Lists{{5}, {2}}));
    EXPECT_EQ(Skin(1).extra.GetValue(), 0.25);
    EXPECT_EQ(Skin(0).Mapped(), (Lists{{5}, {2}})) << "the source keeps its own";
}

TEST_F(SlotClipboard, PasteRemovesTheTargetsAssignmentsAndANamelessCopyClearsItsName)
{
    CLoadAudioPluginAction& source = AddSlot();
    CLoadAudioPluginAction& target = AddSlot();
    // The target gets an assignment and a name so that the paste has something to remove. The
    // source has neither, which leaves the target with one control without parameters and an empty
    // name.
    target.MapParameter(1);
    Skin(1).slot.name.SetValue("Old");
    source.CopyPlugin();
    EXPECT_FALSE(target.CanPasteParamsMap()) << "no assignment was copied";

    target.PastePlugin();

    EXPECT_EQ(Skin(1).Mapped(), (Lists{{}}));
    EXPECT_EQ(NameOf(Skin(1).slot.name), "");
    EXPECT_NE(target.GetRunningPlugin(), nullptr);
}

TEST_F(SlotClipboard, CutLeavesTheSlotEmptyAndTheClipboardHoldingThePlugIn)
{
    CLoadAudioPluginAction& slot = AddSlot();
    slot.CutPlugin();
    EXPECT_EQ(Skin(0).Value(), nullptr);
    EXPECT_EQ(slot.GetRunningPlugin(), nullptr);
    EXPECT_TRUE(slot.CanPastePlugin());
    slot.PastePlugin();
    EXPECT_NE(slot.GetRunningPlugin(), nullptr);
}

TEST_F(SlotClipboard, PasteWithMapOntoTooFewControlsAssignsWhatFitsThenSaysSo)
{
    CLoadAudioPluginAction& source = AddSlot();
    CLoadAudioPluginAction& target = AddSlot();
    source.MapParameter(4);
    source.MapParameter(5);
    CParamsMappingTable taken(1);
    // Parameter 3 of another plug-in occupies the first control, leaving one free. The source's
    // parameter 4 takes it, 5 finds none, and that raises the message box.
    taken[0].Add(7, 3);
    Skin(1).slot.map.SetValue(taken);
    source.CopyPlugin();
    wl::headless::SpyRecorder spy;
    // Queued before the paste, because the box is modal and would otherwise wait for a user.
    // Finding no answer left at the end shows that a box used it.
    wl::headless::AutoAnswerMessageBox(wl::IDOK);

    target.PastePluginWithMap();

    EXPECT_EQ(Skin(1).Mapped(), (Lists{{3}, {4}})) << "another plug-in keeps the first control";
    EXPECT_EQ(spy.Count("Incomplete Parameter Mapping", wl::WM_CREATE), 1);
    EXPECT_FALSE(wl::detail::TakeMessageBoxAnswer().has_value()) << "the box took its answer";
}

// The parameter list on the clipboard is outside data: only an "itemCount"
// from 0 to the pasted plug-in's parameter count is read, and only indices
// of its parameters are mapped.
TEST_F(SlotClipboard, AHostileParameterListMapsOnlyThePastedPlugInsParameters)
{
    struct Case
    {
        const char* what;
        std::string data;
        std::vector<int> mapped;
    };
    // The pasted plug-in has 8 parameters, 0 to 7. A count of 9 voids the whole list although its
    // item0 is valid, whereas a wrong index under a valid count is merely skipped: of -1, 8, 3 and
    // 100000 only 3 remains.
    const Case cases[] = {
        {"negative count", R"(itemCount="-1" item0="1")", {}},
        {"count above the parameters", R"(itemCount="9" item0="1")", {}},
        {"count missing", R"(item0="1")", {}},
        {"indices outside the parameters skipped",
         R"(itemCount="4" item0="-1" item1="8" item2="3" item3="100000")",
         {3}},
        {"missing items skipped", R"(itemCount="3" item2="6")", {6}},
        {"every parameter", R"(itemCount="2" item0="7" item1="0")", {7, 0}},
    };
    CLoadAudioPluginAction& source = AddSlot();
    CLoadAudioPluginAction& target = AddSlot();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The source has no assignments, so its copy brings no list of its own and the handwritten
        // entry is the one read. The plug-in has to load in every round, even when the list is
        // refused.
        source.CopyPlugin();
        PutParamsMapText(System::CClipboard::GetInstance(), test.data);
        target.PastePluginWithMap();
        EXPECT_NE(target.GetRunningPlugin(), nullptr);
        // The lists are joined because the check is about which parameters are mapped and in what
        // order, not on which control. Assignments of the previous round are replaced, so 6 no
        // longer appears in the last one.
        std::vector<int> assigned;
        for (const std::vector<int>& list : Skin(1).Mapped())
        {
            assigned.insert(assigned.end(), list.begin(), list.end());
        }
        EXPECT_EQ(assigned, test.mapped);
    }
}

TEST(PluginSlotClipboard, ParameterListsAreReadWithinTheCountAndLargeDataIsRefusedUnread)
{
    Serialization::Testing::CMemoryClipboard clipboard;
    ASSERT_TRUE(CopyParamsMapToClipboard(clipboard, {4, 1, 9}));
    std::vector<int> indices;
    // The second argument bounds both the item count and the indices. With 5, the count 3 is
    // accepted and index 9 dropped. With 2, the count itself is too large, so the read fails and
    // empties the vector.
    EXPECT_TRUE(ReadParamsMapFromClipboard(clipboard, 10, indices));
    EXPECT_EQ(indices, (std::vector<int>{4, 1, 9}));
    EXPECT_TRUE(ReadParamsMapFromClipboard(clipboard, 5, indices)) << "the count 3 lies within 5";
    EXPECT_EQ(indices, (std::vector<int>{4, 1}));
    EXPECT_FALSE(ReadParamsMapFromClipboard(clipboard, 2, indices));
    EXPECT_TRUE(indices.empty());

    // A valid list padded past the limit: refused although it would parse.
    clipboard.Clear();
    std::string text = R"(<ClipboardData><Data itemCount="1" item0="0"/></ClipboardData>)";
    // Blanks after the root element leave the XML valid, so only the size can cause the refusal.
    // No terminator is counted below, which makes the data exactly one byte too long.
    text.resize(kMaxPluginClipSize + 1, ' ');
    Core::CCharString format;
    Serialization::MakeFormatName(kPluginParamsMapType, nullptr, format);
    clipboard.SetData(text.data(), static_cast<int>(text.size()), format.GetCString());
    EXPECT_FALSE(ReadParamsMapFromClipboard(clipboard, 4, indices));
    // Shrinking by one byte removes only a blank, and the list itself is unchanged.
    text.resize(kMaxPluginClipSize);
    clipboard.SetData(text.data(), static_cast<int>(text.size()), format.GetCString());
    EXPECT_TRUE(ReadParamsMapFromClipboard(clipboard, 4, indices)) << "at the limit it is read";
    EXPECT_EQ(indices, (std::vector<int>{0}));
}

using SlotOptions = SlotCommandsTest;

TEST_F(SlotOptions, OversamplingChoicesKeepTheOtherSetting)
{
    CLoadAudioPluginAction& slot = AddSlot();
    slot.SetOversamplingQuality(2);
    slot.SetOversamplingRatio(4.0);
    ASSERT_NE(Skin(0).Value(), nullptr);
    EXPECT_EQ(Skin(0).Value()->GetOversamplingRatio(), 4.0);
    EXPECT_EQ(Skin(0).Value()->GetOversamplingQuality(), 2);
    // The quality goes back to 0 while the ratio stays 4, so a setter has to carry over the
    // setting it does not change.
    slot.SetOversamplingQuality(0);
    EXPECT_EQ(Skin(0).Value()->GetOversamplingRatio(), 4.0);
    EXPECT_EQ(Skin(0).Value()->GetOversamplingQuality(), 0);
    slot.SetOversamplingRatio(3.0);
    EXPECT_EQ(Skin(0).Value()->GetOversamplingRatio(), 4.0) << "ratios other than 1 to 16 are refused";
}

TEST_F(SlotOptions, SuspendOnSilenceTwiceIsTwoUndoableStepsBackToWhereItWas)
{
    CLoadAudioPluginAction& slot = AddSlot();
    const auto infiniteTail = [&]
    {
        // Reads the parameter's current value on each call, so it sees the result of a toggle even
        // if that put a new value in place. The value has to offer the interface.
        return static_cast<const Plugin::IAudioProcessingOptions*>(
                   Skin(0).slot.plugin.GetValue().GetInterface(
                       Runtime::TTypeIdentity<Plugin::IAudioProcessingOptions>::Id))
            ->IsInfiniteTail();
    };
    const bool before = infiniteTail();
    // Counts gestures on the plug-in parameter, where one gesture per toggle makes one undo step.
    CGestureCount gestures(Skin(0).slot.plugin);
    slot.ToggleSuspendOnSilence();
    EXPECT_NE(infiniteTail(), before);
    EXPECT_EQ(gestures.ends, 1);
    slot.ToggleSuspendOnSilence();
    EXPECT_EQ(infiniteTail(), before);
    EXPECT_EQ(gestures.ends, 2);
    EXPECT_NE(slot.GetRunningPlugin(), nullptr);
}

TEST_F(SlotOptions, BypassAndUndoTrackingToggleTheirParameters)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // The parameter and the running processor have to switch together, so both are checked.
    slot.ToggleBypass();
    EXPECT_TRUE(Skin(0).plugin->GetProcessor().IsBypassed());
    EXPECT_EQ(Skin(0).slot.bypass.GetValue(), 1.0);
    slot.ToggleBypass();
    EXPECT_FALSE(Skin(0).plugin->GetProcessor().IsBypassed());
    EXPECT_EQ(Skin(0).slot.bypass.GetValue(), 0.0);

    // Tracking is on in a new slot, so the first toggle turns it off.
    slot.ToggleTrackUndo();
    EXPECT_FALSE(slot.IsTrackingUndo());
    EXPECT_EQ(Skin(0).slot.undo.GetValue(), 0.0);
    slot.ToggleTrackUndo();
    EXPECT_TRUE(slot.IsTrackingUndo());
    EXPECT_EQ(Skin(0).slot.undo.GetValue(), 1.0);
}

TEST_F(SlotOptions, ACancelledColourDialogLeavesTheInitialColourInOneGesturePerComponent)
{
    CLoadAudioPluginAction& slot = AddSlot();
    CCommandsSkin& skin = Skin(0);
    skin.red.SetValue(0.3);
    skin.green.SetValue(0.6);
    skin.blue.SetValue(0.9);
    CGestureCount redGestures(skin.red);
    // No colour component is negative, so -1 would show that the step in the dialog did not run.
    double tried = -1.0;
    constexpr wl::UINT kInsideDialog = wl::WM_APP + 9;
    SetProcedure(
        [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            if (message != kInsideDialog)
            {
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            }
            const wl::HWND dialog = wl::GetActiveWindow();
            wl::HWND red = nullptr;
            for (wl::HWND child = wl::GetWindow(dialog, wl::GW_CHILD); child != nullptr;
                 child = wl::GetWindow(child, wl::GW_HWNDNEXT))
            {
                if (wl::GetWindowLongPtr(child, wl::GWLP_ID) == wl::IDC_COLOR_RED)
                {
                    red = child;
                }
            }
            wl::SetFocus(red);
            // Selects the whole text, so the typed digits replace the present value instead of
            // being added to it.
            wl::SendMessage(red, wl::EM_SETSEL, 0, -1);
            wl::headless::TypeText("10");
            wl::headless::Pump();
            // Read after the pump has let the dialog handle the typing and before Escape cancels
            // it, which is the only time the tried colour is visible.
            tried = skin.red.GetValue();
            wl::headless::Key(wl::VK_ESCAPE, true);
            wl::headless::Key(wl::VK_ESCAPE, false);
            return 0;
        });
    wl::PostMessage(host, kInsideDialog, 0, 0);

    slot.SelectPluginColor();
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    SetProcedure(nullptr);

    EXPECT_FLOAT_EQ(static_cast<float>(tried), 10.0f / 255.0f) << "the colour tried was shown";
    // The colour passes through 8 bits per component: 0.3 * 255 = 76.5 becomes 77, 0.6 gives 153
    // and 0.9 gives 229.5, thus 230. Cancel therefore restores 77/255 and not 0.3. The expected
    // values are computed in float and then widened, so that the exact comparison meets the same
    // rounding.
    EXPECT_EQ(skin.red.GetValue(), static_cast<double>(77.0f * (1.0f / 255.0f)));
    EXPECT_EQ(skin.green.GetValue(), static_cast<double>(153.0f * (1.0f / 255.0f)));
    EXPECT_EQ(skin.blue.GetValue(), static_cast<double>(230.0f * (1.0f / 255.0f)));
    // Trying a colour and restoring the initial one belong to the same gesture.
    EXPECT_EQ(redGestures.ends, 1);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing::SlotCommands
