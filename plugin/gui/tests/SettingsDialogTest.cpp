#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "plugin/gui/settings/CPluginSettingsDialog.h"
#include "plugin/gui/settings/CSilentMIDICCMessage.h"

#include "plugin/IMIDIController.h"
#include "plugin/TAtomicValue.h"

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IHistoryManager.h"
#include "gui/WindowProperties.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
constexpr wl::UINT kDialogProbe = wl::WM_APP + 11;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Click(GUI::IWidget* widget)
{
    wl::SendMessage(widget->GetNativeHandle(), wl::BM_CLICK, 0, 0);
    wl::headless::Pump();
}

class SettingsDialogTest : public SkinGUITest
{
protected:
    using Step = std::function<void(CPluginSettingsDialog&)>;

    // The settings dialog among the windows owned by the host's window tree.
    CPluginSettingsDialog* FindDialog() const
    {
        for (wl::HWND window = wl::GetWindow(host, wl::GW_HWNDFIRST); window != nullptr;
             window = wl::GetWindow(window, wl::GW_HWNDNEXT))
        {
            if (auto* dialog = dynamic_cast<CPluginSettingsDialog*>(GUI::GetWindowBaseFromHandle(window)))
                return dialog;
        }
        return nullptr;
    }

    // Runs the step inside the modal loop of the dialog that the opener
    // shows; the step closes the dialog.
    void Open(const std::function<void()>& opener, const Step& step)
    {
        bool ran = false;
        SetProcedure(
            [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message != kDialogProbe)
                    return wl::DefWindowProc(hwnd, message, wParam, lParam);
                CPluginSettingsDialog* dialog = FindDialog();
                EXPECT_NE(dialog, nullptr);
                if (dialog != nullptr)
                {
                    ran = true;
                    step(*dialog);
                }
                return 0;
            });
        wl::PostMessage(host, kDialogProbe, 0, 0);
        opener();
        SetProcedure(nullptr);
        wl::headless::Pump();
        EXPECT_TRUE(ran);
    }
    void OpenPreset(int tab, const Step& step)
    {
        Open([this, tab] { gui->OpenPresetSettings(tab); }, step);
    }
    void OpenGlobal(const Step& step)
    {
        Open([this] { gui->OpenGlobalSettings(); }, step);
    }
    static std::string SelectedTitle(CPluginSettingsDialog& dialog)
    {
        const char* title = dialog.GetTabTitle(dialog.GetTabs().GetSelectedIndex());
        return title != nullptr ? title : "";
    }

    IMIDIController& MIDI() { return *Connections().GetMIDIController(); }
};

struct TabsRow
{
    bool skins;
    bool refreshRate;
    int inputs;
    int outputs;
    std::vector<std::string> titles;
    // SelectTab of 0, 1 and 2, then the position selected after each.
    std::vector<int> selected;
};

TEST_F(SettingsDialogTest, PagesFollowTheInputsAndSelectTabSkipsAMissingGeneralPage)
{
    const TabsRow rows[] = {
        {false, false, 3, 2, {"Control Input", "Control Output"}, {0, 0, 1}},
        {true, false, 3, 2, {"General", "Control Input", "Control Output"}, {0, 1, 2}},
        {false, true, 3, 2, {"General", "Control Input", "Control Output"}, {0, 1, 2}},
        {false, true, 0, 2, {"General", "Control Output"}, {0, 1, 1}},
        {false, false, 3, 0, {"Control Input"}, {0, 0, 0}},
    };
    for (const TabsRow& row : rows)
    {
        SCOPED_TRACE(row.titles.size());
        CSilentMIDICCMessage message;
        DataModel::CCaptureText skin("skin.xml");
        CMIDICCSettings inputs;
        inputs.GetElements().SetSize(row.inputs, true);
        CMIDICCSettings outputs;
        outputs.GetElements().SetSize(row.outputs, true);
        TAtomicValue<double> rate(20.0);
        TAtomicValue<bool> send(false);
        CPluginSettingsDialog dialog(message, skin, {}, inputs, {}, outputs, row.refreshRate ? &rate : nullptr, nullptr,
                                     nullptr, nullptr, send);
        dialog.ShowSkinSettings(row.skins);
        ASSERT_TRUE(dialog.CreateNativeWindow(host));
        wl::headless::Pump();
        ASSERT_EQ(dialog.GetTabCount(), static_cast<int>(row.titles.size()));
        for (int i = 0; i < dialog.GetTabCount(); ++i)
            EXPECT_EQ(dialog.GetTabTitle(i), row.titles[static_cast<std::size_t>(i)]);
        EXPECT_EQ(dialog.GetTabs().GetSelectedIndex(), 0);
        for (int index = 0; index < 3; ++index)
        {
            dialog.SelectTab(index);
            EXPECT_EQ(dialog.GetTabs().GetSelectedIndex(), row.selected[static_cast<std::size_t>(index)]) << index;
        }
        const int before = dialog.GetTabs().GetSelectedIndex();
        dialog.SelectTab(-1);
        EXPECT_EQ(dialog.GetTabs().GetSelectedIndex(), before);
    }
}

TEST_F(SettingsDialogTest, TheRememberedTabSurvivesCancelAndAFreshTabWins)
{
    Connect();
    Attach();
    OpenPreset(2,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Output");
                   dialog.GetCancelButton().Click();
               });
    OpenPreset(-1,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Output");
                   dialog.GetCancelButton().Click();
               });
    OpenPreset(1,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Input");
                   wl::PostMessage(dialog.GetNativeHandle(), wl::WM_CLOSE, 0, 0);
               });
    OpenPreset(-1,
               [](CPluginSettingsDialog& dialog)
               {
                   EXPECT_EQ(SelectedTitle(dialog), "Control Input");
                   dialog.GetCancelButton().Click();
               });
    // Each mode remembers its own tab.
    OpenGlobal(
        [](CPluginSettingsDialog& dialog)
        {
            EXPECT_EQ(SelectedTitle(dialog), "General");
            dialog.GetCancelButton().Click();
        });
}

TEST_F(SettingsDialogTest, ARecordReselectsTheSameTabPositionWhateverTheTabs)
{
    CSilentMIDICCMessage message;
    DataModel::CCaptureText skin("skin.xml");
    CMIDICCSettings settings;
    settings.GetElements().SetSize(2, true);
    TAtomicValue<bool> send(false);
    TAtomicValue<double> rate(20.0);
    Serialization::CMemDataObject record;
    {
        CPluginSettingsDialog dialog(message, skin, {}, settings, {}, settings, &rate, nullptr, nullptr, nullptr, send);
        ASSERT_TRUE(dialog.CreateNativeWindow(host));
        dialog.SelectTab(CPluginSettingsDialog::kInputTab);
        EXPECT_TRUE(dialog.Serialize(record));
    }
    int value = -1;
    EXPECT_TRUE(record.ReadInt("v", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(record.ReadInt("tab", value));
    EXPECT_EQ(value, 1);
    // Without "General" position 1 is "Control Output".
    CPluginSettingsDialog fewer(message, skin, {}, settings, {}, settings, nullptr, nullptr, nullptr, nullptr, send);
    fewer.ShowSkinSettings(false);
    ASSERT_TRUE(fewer.CreateNativeWindow(host));
    EXPECT_TRUE(fewer.DeSerialize(record));
    EXPECT_EQ(fewer.GetTabs().GetSelectedIndex(), 1);
    EXPECT_STREQ(fewer.GetTabTitle(1), "Control Output");
    Serialization::CMemDataObject empty;
    EXPECT_FALSE(fewer.DeSerialize(empty));
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
