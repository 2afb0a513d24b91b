/*
 * Tests the ways a slot reaches a VST 3 bundle: the mapping from a file to its bundle, the module
 * dialog and the slot menu. The fixture installs a scripted dialog runner and attaches
 * CBundleLoaders to the skin's plug-in property. LoadVST3Plugin gets its path from the script, and
 * the loader made by that factory notes the path before loading it. The script must therefore be
 * set before the load is asked for.
 */
#include "hosting/ModuleTrust.h"
#include "hosting/tests/SlotSkin.h"
#include "hosting/vst3/CVST3PluginPropertyLoader.h"
#include "hosting/vst3/VST3Module.h"
#include "hosting/vst3/tests/CVST3Probe.h"

#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "gui/controls/CPopupMenu.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/controls/Menu.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/headless/ScriptedDialogRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::VST3Host::Testing::SlotVST3Dialog
{
namespace
{
using Loader = DataModel::Objects::IDynamicPropertyValueLoader;

// The VST 3 loader under "vst3_file_loader", noting the paths it loads.
class CBundleLoaders : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    class CNotingLoader : public virtual Loader
    {
    public:
        // The path is noted before the real loader runs, so a load that fails is recorded too.
        DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override
        {
            loaded.push_back(path);
            return CVST3PluginPropertyLoader().Load(path);
        }
    };

    // The object is converted to Loader* before it becomes a void*, because DestroyObject casts it
    // back to that type. With virtual inheritance the Loader part may lie at another address than
    // the CNotingLoader itself.
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        return CanCreate(name, interfaceId) ? static_cast<Loader*>(new CNotingLoader) : nullptr;
    }
    bool CanCreate(const char* name, const char* interfaceId) const override
    {
        return std::strcmp(name, "vst3_file_loader") == 0 &&
               std::strcmp(interfaceId, Runtime::TTypeIdentity<Loader>::Id) == 0;
    }
    // Expects a pointer that came from Create; the deletion goes through Loader's virtual
    // destructor.
    bool DestroyObject(void* object, const char*) const override
    {
        delete static_cast<Loader*>(object);
        return true;
    }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
    IClonableNamedObjectsFactory* Clone() const override { return new CBundleLoaders; }

    // Static, so that a test can read the paths without holding the loader or knowing whether the
    // factory was cloned. It outlives each test, which is why SetUp clears it.
    static inline std::vector<std::string> loaded;
};

TEST(SlotVST3Dialog, AFileInsideABundleStandsForTheBundle)
{
    struct Case
    {
        std::string path;
        std::string module;
    };
    // In the nested case the innermost bundle wins. A directory called just ".vst3" has no name
    // before the suffix and is no bundle, and a path outside a bundle comes back unchanged.
    const Case cases[] = {
        {"/p/Echo.vst3/Contents/x86_64-linux/Echo.so", "/p/Echo.vst3"},
        {"/p/Echo.vst3/Contents/Resources/x.so", "/p/Echo.vst3"},
        {"/p/Outer.vst3/Contents/Inner.vst3/Contents/x86_64-linux/i.so", "/p/Outer.vst3/Contents/Inner.vst3"},
        {"/p/Echo.so", "/p/Echo.so"},
        {"/p/Echo.vst3", "/p/Echo.vst3"},
        {"/p/.vst3/Contents/x.so", "/p/.vst3/Contents/x.so"},
        {"/p/Contents/x.so", "/p/Contents/x.so"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetVST3BundleOfFile(c.path), c.module) << c.path;
    }
}

class SlotVST3Dialogs : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        runner = std::make_shared<wl::headless::ScriptedDialogRunner>();
        wl::SetDialogRunner(runner);
        ResetProbe();
        CBundleLoaders::loaded.clear();
        skin.plugin.GetWritableInfo().SetMetaData(&loaders);
    }
    void TearDown() override
    {
        // The runner is set outside the fixture, so it is taken out again before the next test.
        wl::SetDialogRunner(nullptr);
        GuiTest::TearDown();
    }

    std::shared_ptr<wl::headless::ScriptedDialogRunner> runner;
    // Declared before skin and so destroyed after it, since the skin's property keeps a pointer to
    // this factory.
    CBundleLoaders loaders;
    PluginHost::Testing::CSlotSkin skin;
};

TEST_F(SlotVST3Dialogs, TheBundlesBinaryChosenInTheModuleDialogLoadsTheBundle)
{
    auto action = PluginHost::Testing::MakeSlot(PluginHost::Testing::SlotAttributes());
    action->Connect(skin);
    wl::headless::ScriptedDialog dialog;
    // The answer is the file Contents/x86_64-linux/probe_vst3.so within the bundle, while the path
    // noted by the loader must be the bundle directory itself.
    dialog.answer = wl::headless::ScriptedDialogRunner::Chosen(ProbeBinary());
    runner->Script({dialog});
    action->LoadVST3Plugin();

    const std::vector<std::vector<std::string>> recorded = runner->Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    const auto has = [&](const std::string& wanted)
    { return std::find(recorded[0].begin(), recorded[0].end(), wanted) != recorded[0].end(); };
    EXPECT_TRUE(has("--title=Open VST3 (64-bit)"));
    EXPECT_TRUE(has("--file-filter=VST3 Plug-In | *.vst3 *.so"));
    EXPECT_EQ(CBundleLoaders::loaded, std::vector<std::string>{ProbeBundle()});
    // The user's choice has to be recorded under the bundle's path, as that is the path being
    // loaded.
    EXPECT_TRUE(PluginHost::IsUserChosenModule(ProbeBundle().c_str()));
    EXPECT_NE(action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(skin.loaded.GetValue(), 1.0);
    action->Disconnect();
}
// Where the VST 3 format is registered, the slot menu offers its bundles.
TEST_F(SlotVST3Dialogs, TheSlotMenuOffersLoadingABundle)
{
    auto action = PluginHost::Testing::MakeSlot(PluginHost::Testing::SlotAttributes());
    action->Connect(skin);
    GUI::CPopupMenu menu;
    action->BuildPluginMenu(menu);
    std::vector<std::string> entries;
    for (int i = 0; i < wl::GetMenuItemCount(menu.GetNativeHandle()); ++i)
    {
        // Zeroed on each pass, so an item that supplies no text adds an empty entry and not the
        // previous item's text.
        char text[256] = {};
        wl::MENUITEMINFO info;
        info.fMask = wl::MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof(text);
        // The 1 asks for the item by position, not by command id, as in the Win32 call of this
        // name.
        wl::GetMenuItemInfo(menu.GetNativeHandle(), static_cast<wl::UINT>(i), 1, &info);
        entries.emplace_back(text);
    }
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Load VST3..."), entries.end());
    action->Disconnect();
}
} // namespace
} // namespace Orvik::Audio::VST3Host::Testing::SlotVST3Dialog
