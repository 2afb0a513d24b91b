/*
 * Checks the MIDI pages of the settings dialog as widgets in a headless host window, without the
 * dialog around them. The fixture holds the settings, the parameters, the message source and the
 * flags; MakeMIDIPane builds a page on them, and the tests then type, click or set masters and
 * read the same settings back. Messages put into the source reach the rows that are learning, and
 * a shared exclusion keeps one learner active at a time. Tests that build several pages destroy
 * one before they make the next.
 */
#include "plugin/gui/settings/CGeneralSettingsPane.h"
#include "plugin/gui/settings/CMIDICCSettingsPane.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CMIDICCMessage.h"
#include "plugin/TAtomicValue.h"
#include "plugin/gui/midi/CMIDILearnExclusion.h"
#include "plugin/gui/midi/CMIDILearner.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"
#include "skin/widgets/CGUISysParamTextEditBox.h"
#include "windowing/controls/ControlMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;

// The parameters and the settings must both have this many elements, since a row of the page pairs
// the two by index.
constexpr int kRows = 3;

// Plug-in parameters for the rows: "Gain" in dB from -60 to 6, "Mix" from 0
// to 1 without unit, "Mode" from 0 to 3 without unit.
struct CRowParams
{
    CRowParams()
    {
        const struct
        {
            const char* name;
            const char* unit;
            double min;
            double max;
        } rows[kRows] = {{"Gain", "dB", -60.0, 6.0}, {"Mix", "", 0.0, 1.0}, {"Mode", "", 0.0, 3.0}};
        for (const auto& row : rows)
        {
            auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
            param->GetWritableInfo().SetName(row.name);
            param->GetWritableInfo().SetUnit(row.unit);
            param->GetWritableInfo().SetMin(row.min);
            param->GetWritableInfo().SetMax(row.max);
            // The pointer is taken before the move. Moving a unique_ptr does not move the object,
            // so the address in list stays right.
            list.push_back(param.get());
            owned.push_back(std::move(param));
        }
    }
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> owned;
    std::vector<const DataModel::IConstCaptureParam*> list;
};

// Gives every row channel 5 and the numbers 10, 11, 12 and so on. Since the numbers differ, a
// value written to the wrong row can be recognised.
CMIDICCSettings MakeSettings(int count)
{
    CMIDICCSettings settings;
    settings.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting& setting = *settings.GetAt(i);
        setting.SetChannel(5);
        setting.SetNumber(10 + i);
        setting.SetMin(0.0);
        setting.SetMax(1.0);
    }
    return settings;
}

class SettingsPanesTest : public GUI::Widgets::Testing::ControlsTest
{
protected:
    // All options are set before CreateInWidget builds the controls. Assigning to midiPane
    // constructs the new page before the old one is destroyed, so a caller that wants them
    // strictly one after the other resets midiPane first.
    CMIDICCSettingsPane& MakeMIDIPane(bool output, bool withUseGlobal)
    {
        midiPane = std::make_unique<CMIDICCSettingsPane>(source, params.list, settings,
                                                         withUseGlobal ? &useGlobal : nullptr);
        midiPane->SetOutput(output);
        midiPane->SetSendMIDIOnChange(&sendMIDI);
        midiPane->SetLearnExclusion(&exclusion);
        midiPane->SetSize({695, 510});
        EXPECT_TRUE(midiPane->CreateInWidget(m_host));
        wl::headless::Pump();
        return *midiPane;
    }

    // The cast is not checked; the box must be one of the page's text edit boxes, such as channel
    // or number.
    static std::string Text(GUI::CWidget* box)
    {
        return static_cast<CGUISysParamTextEditBox*>(box)->GetText();
    }
    static bool Checked(GUI::CWidget* box) { return static_cast<CGUISysParamCheckBox*>(box)->IsChecked(); }
    static void Click(GUI::CWidget* box)
    {
        wl::SendMessage(box->GetNativeHandle(), wl::BM_CLICK, 0, 0);
        wl::headless::Pump();
    }
    // Types as a user would: the old text is selected so that new characters replace it, Return
    // commits, and the focus then goes back to the top window so the box is no longer being
    // edited.
    void Type(GUI::CWidget* widget, const char* text)
    {
        auto* box = static_cast<CGUISysParamTextEditBox*>(widget);
        box->SetFocus(true);
        wl::headless::Pump();
        box->SelectAll();
        wl::headless::TypeText(text);
        Press(wl::VK_RETURN, "\r");
        wl::SetFocus(m_top);
        wl::headless::Pump();
    }

    CMIDICCMessage source;
    CMIDILearnExclusion exclusion;
    CRowParams params;
    CMIDICCSettings settings = MakeSettings(kRows);
    TAtomicValue<bool> useGlobal{false};
    TAtomicValue<bool> sendMIDI{false};
    // Declared last and so destroyed first, because the page holds on to the source, parameters,
    // settings and flags above.
    std::unique_ptr<CMIDICCSettingsPane> midiPane;
};

TEST_F(SettingsPanesTest, TheOutputPageHasTheAutomationColumnAndTheInputPageDoesNot)
{
    for (const bool output : {true, false})
    {
        SCOPED_TRACE(output ? "output" : "input");
        CMIDICCSettingsPane& pane = MakeMIDIPane(output, true);
        // The automation column is the one column of difference: 12 on output, 11 on input. The
        // box for sending MIDI is on the input page alone.
        EXPECT_EQ(pane.GetColumnCount(), output ? 12 : 11);
        ASSERT_EQ(pane.GetRows().size(), static_cast<std::size_t>(kRows));
        EXPECT_EQ(pane.GetRows()[0].automation != nullptr, output);
        EXPECT_EQ(pane.GetSendMIDIBox() != nullptr, !output);
        midiPane.reset();
    }
}

TEST_F(SettingsPanesTest, MasterControlsWriteTheirColumnOnlyWhenChanged)
{
    for (const bool output : {false, true})
    {
        SCOPED_TRACE(output ? "output" : "input");
        settings = MakeSettings(kRows);
        // The rows start with different values, so a page that wrote its master values while being
        // built would be caught by the checks that follow.
        settings.GetAt(1)->SetMIDIEnabled(true);
        settings.GetAt(2)->SetCurve(0);
        CMIDICCSettingsPane& pane = MakeMIDIPane(output, false);
        const CMIDICCSettingsPane::CMasterControls& masters = pane.GetMasters();
        // Building the page leaves the rows as they were.
        EXPECT_FALSE(settings.GetAt(0)->IsMIDIEnabled());
        EXPECT_TRUE(settings.GetAt(1)->IsMIDIEnabled());
        EXPECT_EQ(settings.GetAt(2)->GetCurve(), 0);
        EXPECT_EQ(settings.GetAt(0)->GetChannel(), 5);
        // The channel master starts at the lowest channel of its page, 1 on output and 0 on input,
        // although the rows hold 5. It does not reflect the rows and must not overwrite them until
        // it is changed.
        EXPECT_DOUBLE_EQ(masters.channel->GetValue(), output ? 1.0 : 0.0);
        masters.midi->SetValue(1.0);
        masters.channel->SetValue(9.0);
        masters.response->SetValue(3.0);
        for (int i = 0; i < kRows; ++i)
        {
            EXPECT_TRUE(settings.GetAt(i)->IsMIDIEnabled());
            EXPECT_TRUE(Checked(pane.GetRows()[static_cast<std::size_t>(i)].midi));
            EXPECT_EQ(settings.GetAt(i)->GetChannel(), 9);
            EXPECT_EQ(settings.GetAt(i)->GetCurve(), 3);
            // The numbers were not touched through a master, so they must still be 10, 11 and 12.
            EXPECT_EQ(settings.GetAt(i)->GetNumber(), 10 + i);
        }
        if (output)
        {
            masters.automation->SetValue(0.0);
            EXPECT_FALSE(settings.GetAt(0)->IsAutomationEnabled());
        }
        midiPane.reset();
    }
}

TEST_F(SettingsPanesTest, UseGlobalSettingDisablesEverythingButItself)
{
    useGlobal.SetValue(true);
    CMIDICCSettingsPane& pane = MakeMIDIPane(false, true);
    // Collects the controls that follow the flag, so that one helper can check them all. The page
    // is an input page, where the box for sending MIDI exists and is not null.
    std::vector<Core::IConstEnable*> bound = {pane.GetSendMIDIBox()};
    for (const CMIDICCSettingsPane::CRowControls& row : pane.GetRows())
        bound.insert(bound.end(), {row.midi, row.channel, row.number, row.response, row.min, row.max});
    const auto expectEnabled = [&](bool enabled)
    {
        for (Core::IConstEnable* control : bound)
            EXPECT_EQ(control->IsEnabled(), enabled);
        // The box has to stay enabled in both states, or the user could not stop following the
        // global settings.
        EXPECT_TRUE(pane.GetUseGlobalBox()->IsEnabled());
    };
    expectEnabled(false);
    Click(pane.GetUseGlobalBox());
    EXPECT_FALSE(useGlobal.GetValue());
    expectEnabled(true);
    Click(pane.GetUseGlobalBox());
    EXPECT_TRUE(useGlobal.GetValue());
    expectEnabled(false);
}

TEST_F(SettingsPanesTest, WithoutAUseGlobalFlagNothingIsDisabled)
{
    // The flag is on, but the page is not given it. What counts is the pointer passed to the page,
    // not the flag's value.
    useGlobal.SetValue(true);
    CMIDICCSettingsPane& pane = MakeMIDIPane(true, false);
    EXPECT_EQ(pane.GetUseGlobalBox(), nullptr);
    EXPECT_TRUE(pane.GetRows()[0].midi->IsEnabled());
}

TEST_F(SettingsPanesTest, MinAndMaxShowTheValueWithTheParametersUnitIfAny)
{
    settings.GetAt(0)->SetMin(-20.0);
    settings.GetAt(0)->SetMax(6.0);
    settings.GetAt(1)->SetMin(0.25);
    CMIDICCSettingsPane& pane = MakeMIDIPane(false, false);
    const auto text = [](CGUIParamTextControl* control)
    { return std::string(control->GetViewer().GetValue()); };
    // Values are shown with two decimals and the unit after a space. "Mix" has no unit, so its
    // text ends with the digits. Its maximum of 1 comes from MakeSettings.
    EXPECT_EQ(text(pane.GetRows()[0].min), "-20.00 dB");
    EXPECT_EQ(text(pane.GetRows()[0].max), "6.00 dB");
    EXPECT_EQ(text(pane.GetRows()[1].min), "0.25");
    EXPECT_EQ(text(pane.GetRows()[1].max), "1.00");
}

TEST_F(SettingsPanesTest, ResponseListsRunFromFastToSlowOnInputAndBackOnOutput)
{
    settings.GetAt(0)->SetCurve(0);
    for (const bool output : {false, true})
    {
        CMIDICCSettingsPane& pane = MakeMIDIPane(output, false);
        auto* list = static_cast<CGUISysParamDropDownList*>(pane.GetRows()[0].response);
        EXPECT_EQ(list->GetItemCount(), CMIDICCSettingsPane::kCurveCount);
        // The stored curve keeps its index on both pages; just the label changes. Curve 0 reads
        // "Fast 5" on input and "Slow 5" on output, and curve 6 is "Linear" in the middle, where
        // both directions meet.
        EXPECT_EQ(list->GetSelectedIndex(), 0);
        midiPane.reset();
    }
    EXPECT_STREQ(CMIDICCSettingsPane::GetResponseName(0, false), "Fast 5");
    EXPECT_STREQ(CMIDICCSettingsPane::GetResponseName(0, true), "Slow 5");
    EXPECT_STREQ(CMIDICCSettingsPane::GetResponseName(6, true), "Linear");
    // Valid curves end at 12, so 13 gives null and not an empty name.
    EXPECT_EQ(CMIDICCSettingsPane::GetResponseName(13, false), nullptr);
}

// Typed channels and controller numbers: out of range shows the bound,
// unreadable text restores the value.
TEST_F(SettingsPanesTest, TypedChannelsAndNumbersStayWithinTheirRanges)
{
    struct Row
    {
        bool output;
        bool channel;
        const char* typed;
        int stored;
        const char* shown;
    };
    // Input channels run from 0 to 16, output channels from 1 to 16, and controller numbers from 0
    // to 127. So 99 becomes 16, and 0 becomes 1 on output. "abc" and "nan" bring back 5 and 10
    // from MakeSettings, while 99999999999 does not fit a 32-bit integer but still counts as too
    // large and gives 127.
    const Row rows[] = {
        {false, true, "12", 12, "12"},  {false, true, "99", 16, "16"},
        {false, true, "-3", 0, "0"},    {false, true, "abc", 5, "5"},
        {false, true, "", 5, "5"},      {true, true, "0", 1, "1"},
        {true, true, "17", 16, "16"},   {false, false, "200", 127, "127"},
        {false, false, "-1", 0, "0"},   {false, false, "nan", 10, "10"},
        {false, false, "64", 64, "64"}, {true, false, "99999999999", 127, "127"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.typed) + (row.output ? " output" : " input") +
                     (row.channel ? " channel" : " CC"));
        settings = MakeSettings(kRows);
        CMIDICCSettingsPane& pane = MakeMIDIPane(row.output, false);
        GUI::CWidget* box = row.channel ? pane.GetRows()[0].channel : pane.GetRows()[0].number;
        Type(box, row.typed);
        EXPECT_EQ(row.channel ? settings.GetAt(0)->GetChannel() : settings.GetAt(0)->GetNumber(), row.stored);
        EXPECT_EQ(Text(box), row.shown);
        midiPane.reset();
    }
}

// Min and Max of a 0-1 parameter take typed values within 0-1 only.
TEST_F(SettingsPanesTest, TypedMinAndMaxStayWithinTheParametersRange)
{
    struct Row
    {
        const char* typed;
        double stored;
    };
    // "7" and "-2" are numbers and move to the nearest bound. "nan", "x" and "1e999", which is too
    // large for a double, are refused, so the 0.25 set beforehand stays.
    const Row rows[] = {{"0.5", 0.5}, {"7", 1.0}, {"-2", 0.0}, {"nan", 0.25}, {"x", 0.25}, {"1e999", 0.25}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typed);
        settings = MakeSettings(kRows);
        settings.GetAt(1)->SetMin(0.25);
        CMIDICCSettingsPane& pane = MakeMIDIPane(false, false);
        CGUIParamTextControl* min = pane.GetRows()[1].min;
        // Goes through the parameter behind the control instead of the keyboard, so this tests the
        // conversion of the text and its limits, not the edit box.
        min->GetControl().GetEditableParam()->SetValueFromText(row.typed);
        EXPECT_DOUBLE_EQ(settings.GetAt(1)->GetMin(), row.stored);
        midiPane.reset();
    }
}

TEST_F(SettingsPanesTest, LearnTakesTheLastMessageAtOnceThenEveryMessageEvenARepeatedOne)
{
    CMIDICCSettingsPane& pane = MakeMIDIPane(false, false);
    const CMIDICCSettingsPane::CRowControls& row = pane.GetRows()[1];
    // No control change received yet: switching on teaches nothing.
    Click(row.learn);
    EXPECT_TRUE(row.learnSwitch->IsLearning());
    EXPECT_EQ(settings.GetAt(1)->GetChannel(), 5);
    // Learning is switched off before the message arrives. The next click must then pick up this
    // waiting message at once, with channel 3 and number 74.
    Click(row.learn);
    source.Set({3, 74, 100}, true);
    Click(row.learn);
    EXPECT_EQ(settings.GetAt(1)->GetChannel(), 3);
    EXPECT_EQ(settings.GetAt(1)->GetNumber(), 74);
    EXPECT_EQ(Text(row.number), "74");
    source.Set({4, 20, 1}, true);
    EXPECT_EQ(settings.GetAt(1)->GetNumber(), 20);
    // The user changes the row by hand; the same message again teaches again.
    settings.GetAt(1)->SetNumber(33);
    // Equal to the message before it, so a source that reported nothing but changes would not
    // teach here, and the row would keep 33.
    source.Set({4, 20, 1}, true);
    EXPECT_EQ(settings.GetAt(1)->GetNumber(), 20);
    EXPECT_EQ(settings.GetAt(1)->GetChannel(), 4);
    // The other rows learned nothing.
    EXPECT_EQ(settings.GetAt(0)->GetNumber(), 10);
    EXPECT_EQ(settings.GetAt(2)->GetNumber(), 12);
}

TEST_F(SettingsPanesTest, LearningIsExclusiveAcrossRowsAndTheControllersOtherLearners)
{
    // A learner outside the page that shares its exclusion. It shows that the rule holds between
    // the page and other learners, not just among the rows.
    CMIDILearner menu(source, *settings.GetAt(0), false);
    exclusion.Add(menu);
    CMIDICCSettingsPane& pane = MakeMIDIPane(true, false);
    const auto learning = [&pane](std::size_t row) { return pane.GetRows()[row].learnSwitch->IsLearning(); };
    Click(pane.GetRows()[0].learn);
    Click(pane.GetRows()[2].learn);
    EXPECT_FALSE(learning(0));
    // The check box must follow the learner when another row switches it off, since the user did
    // not click it.
    EXPECT_FALSE(Checked(pane.GetRows()[0].learn));
    EXPECT_TRUE(learning(2));
    EXPECT_TRUE(Checked(pane.GetRows()[2].learn));
    menu.SetEnabled(true);
    EXPECT_FALSE(learning(2));
    EXPECT_FALSE(Checked(pane.GetRows()[2].learn));
    Click(pane.GetRows()[1].learn);
    EXPECT_FALSE(menu.IsEnabled());
    // A page that goes stops its learning and leaves the exclusion.
    midiPane.reset();
    // Row 1 was still learning when the page was destroyed. A message sent now must not reach its
    // setting, which is still alive in the fixture.
    source.Set({9, 99, 5}, true);
    EXPECT_NE(settings.GetAt(1)->GetNumber(), 99);
    menu.SetEnabled(true);
    EXPECT_TRUE(menu.IsEnabled());
    // The exclusion is a member of the fixture and lives longer than this local learner, so the
    // learner must leave it before the test returns.
    exclusion.Remove(menu);
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
