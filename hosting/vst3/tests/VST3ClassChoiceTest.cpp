#include "gui/tests/GuiTestFixture.h"
#include "hosting/vst3/CVST3PluginPropertyLoader.h"
#include "hosting/vst3/CVST3PluginPropertyValue.h"
#include "hosting/vst3/tests/CVST3Probe.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;

namespace
{
// The dialog's child of the class (and caption), depth first; null when none.
wl::HWND FindDialogChild(wl::HWND parent, const char* className, const char* text = nullptr)
{
    for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        char name[64] = {};
        wl::GetClassName(child, name, sizeof(name));
        char caption[64] = {};
        wl::GetWindowText(child, caption, sizeof(caption));
        if (std::string(name) == className && (text == nullptr || std::string(caption) == text))
            return child;
        if (const wl::HWND inner = FindDialogChild(child, className, text))
            return inner;
    }
    return nullptr;
}

class VST3ClassChoice : public GUI::Testing::GuiTest
{
protected:
    static constexpr wl::UINT kInsideDialog = wl::WM_APP + 12;

    void SetUp() override
    {
        GuiTest::SetUp();
        state = &ResetProbe();
        owner = CreateTopLevel(100, 100, 400, 300);
    }
    void TearDown() override
    {
        EXPECT_EQ(state->liveObjects, 0);
        GuiTest::TearDown();
    }

    // Loads the module as a file dialog's choice would, the step running
    // inside the class choice dialog (pick < 0 cancels it); the number of
    // dialogs shown.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> Load(const std::string& path, int pick,
                                                                    int& dialogs)
    {
        SetProcedure(
            [&, pick](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == owner && message == kInsideDialog)
                {
                    const wl::HWND dialog = wl::GetLastActivePopup(wl::GetActiveWindow());
                    ++dialogs;
                    if (pick < 0)
                    {
                        wl::PostMessage(FindDialogChild(dialog, "Button", "Cancel"), wl::BM_CLICK, 0, 0);
                        return 0;
                    }
                    wl::SendMessage(FindDialogChild(dialog, "ComboBox"), wl::CB_SETCURSEL, pick, 0);
                    wl::PostMessage(FindDialogChild(dialog, "Button", "Ok"), wl::BM_CLICK, 0, 0);
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
        wl::PostMessage(owner, kInsideDialog, 0, 0);
        CVST3PluginPropertyLoader loader;
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(loader.Load(path.c_str()));
        // A load that showed no dialog leaves the message queued: drain it.
        wl::MSG message{};
        while (wl::PeekMessage(&message, owner, kInsideDialog, kInsideDialog, wl::PM_REMOVE))
        {
        }
        return value;
    }

    Probes::ProbeState* state = nullptr;
    wl::HWND owner = nullptr;
};
} // namespace

TEST_F(VST3ClassChoice, OneClassNeedsNoChoiceAndOfSeveralTheUserPicksOne)
{
    const struct
    {
        int classes;
        int pick;
        int dialogs;
        FUID loaded;
    } cases[] = {{1, 0, 0, ProbeClass(0)}, {3, 2, 1, ProbeClass(2)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.classes);
        state->Reset();
        state->config.audioClasses = c.classes;
        int dialogs = 0;
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> chosen =
            Load(ProbeBundle(), c.pick, dialogs);
        EXPECT_EQ(dialogs, c.dialogs);
        auto* value = dynamic_cast<CVST3PluginPropertyValue*>(chosen.get());
        ASSERT_NE(value, nullptr);
        EXPECT_NE(value->GetPlugin(), nullptr);
        EXPECT_EQ(value->GetClassID(), c.loaded);
        EXPECT_EQ(value->GetPath(), ProbeBundle());
    }
}

TEST_F(VST3ClassChoice, CancellingTheChoiceGivesNoValueAndNoMessage)
{
    state->config.audioClasses = 2;
    int dialogs = 0;
    EXPECT_EQ(Load(ProbeBundle(), -1, dialogs), nullptr);
    // The only dialog shown was the choice: no load failure was reported.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(CountCalls(*state, "initialize"), 0);
}
