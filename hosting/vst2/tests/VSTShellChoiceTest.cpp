#include "foundation/serialization/CMemDataObject.h"
#include "gui/tests/GuiTestFixture.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include "datamodel/objects/CCaptureString.h"
#include "foundation/runtime/INamedObjectsFactory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Audio::VSTHost;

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

// The shell choice dialog's window: the active window's last popup.
wl::HWND ChoiceDialog()
{
    return wl::GetLastActivePopup(wl::GetActiveWindow());
}

class CProbeFolderSetting : public virtual Runtime::INamedObjectsFactory
{
public:
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        if (std::strcmp(name, "vst_plugins_paths") != 0 ||
            std::strcmp(interfaceId, Runtime::TTypeIdentity<DataModel::IConstCaptureString>::Id) != 0)
            return nullptr;
        return static_cast<DataModel::IConstCaptureString*>(
            new DataModel::Objects::CCaptureString(ORVIK_VST2_PROBES_DIR));
    }
    bool CanCreate(const char*, const char*) const override { return true; }
    bool DestroyObject(void*, const char*) const override { return false; }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
};

class VSTShellChoice : public GUI::Testing::GuiTest
{
protected:
    static constexpr wl::UINT kInsideDialog = wl::WM_APP + 12;

    void SetUp() override
    {
        GuiTest::SetUp();
        owner = CreateTopLevel(100, 100, 400, 300);
    }

    // Loads the module as a file dialog's choice would, the step running
    // inside the shell choice dialog; the number of dialogs shown.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> Load(const std::string& path, int pick,
                                                                    int& dialogs)
    {
        SetProcedure(
            [&, pick](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == owner && message == kInsideDialog)
                {
                    const wl::HWND dialog = ChoiceDialog();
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
        CVSTPluginPropertyLoader loader;
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(loader.Load(path.c_str()));
        // A load that showed no dialog leaves the message queued: drain it.
        wl::MSG message{};
        while (wl::PeekMessage(&message, owner, kInsideDialog, kInsideDialog, wl::PM_REMOVE))
        {
        }
        return value;
    }

    wl::HWND owner = nullptr;
};
} // namespace

TEST_F(VSTShellChoice, TheUserChoosesAShellMemberAndARestoreLoadsItWithoutAsking)
{
    Testing::CProbeModule probe("probe_shell");
    int dialogs = 0;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> chosen = Load(probe.path, 1, dialogs);
    EXPECT_EQ(dialogs, 1);
    auto* value = dynamic_cast<CVSTPluginPropertyValue*>(chosen.get());
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->GetPlugin(), nullptr);
    EXPECT_EQ(value->GetPluginID(), 0x53680002);
    EXPECT_STREQ(value->GetPluginName().GetCString(), "Probe");

    CProbeFolderSetting setting;
    value->ConnectPreferences(&setting);
    Serialization::CMemDataObject record;
    ASSERT_TRUE(value->Serialize(record));
    char* path = nullptr;
    ASSERT_TRUE(record.ReadString("path", path));
    std::unique_ptr<char[]> owned(path);
    EXPECT_STREQ(path, "probe_shell");

    const std::size_t mark = probe.Mark();
    CVSTPluginPropertyValue restored;
    restored.ConnectPreferences(&setting);
    ASSERT_TRUE(restored.DeSerialize(record));
    ASSERT_NE(restored.GetPlugin(), nullptr);
    EXPECT_EQ(restored.GetPluginID(), 0x53680002);
    // Only the chosen member was asked for: the shell was not listed again.
    const std::vector<std::int32_t> calls = probe.CallsSince(mark);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), OrvikExt::VSTPlugin::effShellGetNextPlugin), 0);
}

TEST_F(VSTShellChoice, CancellingTheChoiceGivesNoValue)
{
    Testing::CProbeModule probe("probe_shell");
    int dialogs = 0;
    EXPECT_EQ(Load(probe.path, -1, dialogs), nullptr);
    EXPECT_EQ(dialogs, 1);
}
