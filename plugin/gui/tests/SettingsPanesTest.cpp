#include "plugin/gui/settings/CGeneralSettingsPane.h"
#include "plugin/gui/settings/CMIDICCSettingsPane.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CMIDICCMessage.h"
#include "plugin/TAtomicValue.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"
#include "skin/widgets/CGUISysParamTextEditBox.h"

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
            list.push_back(param.get());
            owned.push_back(std::move(param));
        }
    }
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> owned;
    std::vector<const DataModel::IConstCaptureParam*> list;
};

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
    CMIDICCSettingsPane& MakeMIDIPane(bool output, bool withUseGlobal)
    {
        midiPane = std::make_unique<CMIDICCSettingsPane>(source, params.list, settings,
                                                         withUseGlobal ? &useGlobal : nullptr);
        midiPane->SetOutput(output);
        midiPane->SetSendMIDIOnChange(&sendMIDI);
        midiPane->SetSize({695, 510});
        EXPECT_TRUE(midiPane->CreateInWidget(m_host));
        wl::headless::Pump();
        return *midiPane;
    }

    static std::string Text(GUI::CWidget* box) { return static_cast<CGUISysParamTextEditBox*>(box)->GetText(); }
    static bool Checked(GUI::CWidget* box) { return static_cast<CGUISysParamCheckBox*>(box)->IsChecked(); }
    static void Click(GUI::CWidget* box)
    {
        wl::SendMessage(box->GetNativeHandle(), wl::BM_CLICK, 0, 0);
        wl::headless::Pump();
    }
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
    CRowParams params;
    CMIDICCSettings settings = MakeSettings(kRows);
    TAtomicValue<bool> useGlobal{false};
    TAtomicValue<bool> sendMIDI{false};
    std::unique_ptr<CMIDICCSettingsPane> midiPane;
};

TEST_F(SettingsPanesTest, TheOutputPageHasTheAutomationColumnAndTheInputPageDoesNot)
{
    for (const bool output : {true, false})
    {
        SCOPED_TRACE(output ? "output" : "input");
        CMIDICCSettingsPane& pane = MakeMIDIPane(output, true);
        EXPECT_EQ(pane.GetColumnCount(), output ? 12 : 11);
        ASSERT_EQ(pane.GetRows().size(), static_cast<std::size_t>(kRows));
        EXPECT_EQ(pane.GetRows()[0].automation != nullptr, output);
        EXPECT_EQ(pane.GetSendMIDIBox() != nullptr, !output);
        midiPane.reset();
    }
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
