/*
 * Runs the slot's file dialogs, message boxes and editor window without a user, with copies of the
 * probe module as the plug-ins. A test scripts the answers with Choose, calls the action, and then
 * reads the recorded dialog arguments, the skin's objects and the probe's state. The chosen path
 * goes through CModuleLoaders to the real VST 2 loader, so modules are in fact loaded. Scripts and
 * message box answers have to be in place before the action is called. Editor windows are looked
 * at after PumpAndTick, which runs the posted messages and the first timer tick.
 */
#include "hosting/ModuleTrust.h"
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/tests/EditorWindowSizes.h"
#include "hosting/tests/SlotSkin.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/tests/CProbeModule.h"

#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "gui/CWidgetAdapter.h"
#include "gui/IWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/dialogs/MessageBoxAnswers.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"
#include "windowing/headless/ScriptedDialogRunner.h"
#include "windowing/headless/SpyRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::VSTHost::Testing::SlotModuleDialogs
{
namespace
{
namespace fs = std::filesystem;
using PluginHost::Testing::CSlotSkin;
using Arguments = std::vector<std::string>;
using Loader = DataModel::Objects::IDynamicPropertyValueLoader;

constexpr std::int32_t kProbeID = 0x50726F62;

// The plug-in property's metadata as a skin gives it: the VST 2 loader for
// ".so" files.
class CModuleLoaders : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        if (!CanCreate(name, interfaceId))
        {
            return nullptr;
        }
        // Noted only after CanCreate agreed, so an empty list means that no loader was made, not
        // that no name was tried.
        asked.push_back(name);
        // Converted to Loader* before it becomes void*, because DestroyObject casts the same
        // pointer back to Loader*.
        return static_cast<Loader*>(new CVSTPluginPropertyLoader);
    }
    bool CanCreate(const char* name, const char* interfaceId) const override
    {
        return std::strcmp(name, "so_file_loader") == 0 &&
               std::strcmp(interfaceId, Runtime::TTypeIdentity<Loader>::Id) == 0;
    }
    bool DestroyObject(void* object, const char*) const override
    {
        delete static_cast<Loader*>(object);
        return true;
    }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
    IClonableNamedObjectsFactory* Clone() const override { return new CModuleLoaders; }

    // Static, so that clones of the factory add to the same list, and const Create can write to
    // it. It lives on between tests, so SetUp clears it.
    static inline std::vector<std::string> asked;
};

// The slot's objects with a skin widget over a host window, the VST folders
// string and the slot's name string.
class CModuleSkin : public AppEngine::IAppModelConnect
{
public:
    explicit CModuleSkin(GUI::IWidget* widget)
    {
        slot.plugin.GetWritableInfo().SetMetaData(&loaders);
        // The names "vstpath" and "slotname" have to match the attributes that SetUp gives to the
        // slot, or its lookups would go on to CSlotSkin. The casts make Add store the view as the
        // interface that its id names, not as CCaptureString.
        Add("orvikUI.widget", widget, GUI::IWidget::kInterfaceId);
        Add("vstpath", static_cast<DataModel::ICaptureString*>(&vstPath),
            Runtime::TTypeIdentity<DataModel::ICaptureString>::Id);
        Add("slotname", static_cast<DataModel::ICaptureString*>(&slotName),
            Runtime::TTypeIdentity<DataModel::ICaptureString>::Id);
    }
    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        const auto found = m_objects.find(identifier);
        // The objects added here come first; the other names are left to CSlotSkin, which holds
        // the slot's plug-in, controls and map.
        return found != m_objects.end() ? found->second.get() : slot.FindModelObject(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return slot.GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    // Declared before slot, whose plug-in property is given its address, so that it is destroyed
    // after the property.
    CModuleLoaders loaders;
    CSlotSkin slot;
    DataModel::Objects::CCaptureString vstPath;
    DataModel::Objects::CCaptureString slotName;

private:
    template <class I> void Add(const char* name, I* view, const char* id)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, id);
        // A second Add under the same name replaces the first object and destroys it.
        m_objects[name] = std::move(object);
    }

    // Declared last and so destroyed first: the objects go before the strings they are views of.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

bool HasArgument(const Arguments& arguments, const std::string& wanted)
{
    // Compares whole arguments, so a test has to give the option with its full value;
    // "--filename=" alone matches no longer argument.
    for (const std::string& argument : arguments)
    {
        if (argument == wanted)
        {
            return true;
        }
    }
    return false;
}

class SlotModuleDialogs : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        runner = std::make_shared<wl::headless::ScriptedDialogRunner>();
        // The runner, the host window and the skin are ready before the slot connects, since the
        // slot looks up its objects by the names in these attributes.
        wl::SetDialogRunner(runner);
        host = CreateTopLevel(100, 100, 600, 400);
        skin = std::make_unique<CModuleSkin>(GUI::CWidgetAdapter::GetOrCreate(host));
        CModuleLoaders::asked.clear();
        PluginHost::Testing::CAttributes attributes = PluginHost::Testing::SlotAttributes();
        attributes["vst_path_string_id"] = "vstpath";
        attributes["plugin_name_string_id"] = "slotname";
        action = PluginHost::Testing::MakeSlot(attributes);
        action->Connect(*skin);
    }

    void TearDown() override
    {
        // The action goes before the skin it is connected to; the pump then handles the messages
        // that closing its windows left behind.
        action.reset();
        skin.reset();
        wl::headless::Pump();
        // The first call tells whether an answer was left and takes it; the loop takes the others,
        // so that a failure here does not answer a message box of the next test.
        const bool boxesLeft = wl::detail::TakeMessageBoxAnswer().has_value();
        while (wl::detail::TakeMessageBoxAnswer())
        {
        }
        EXPECT_FALSE(boxesLeft) << "a message box answer was not used";
        wl::SetDialogRunner(nullptr);
        GuiTest::TearDown();
    }

    // Runs the posted messages, then one 50 ms tick of the timers (the
    // editor window's first idle) and what it posted.
    static void PumpAndTick()
    {
        wl::headless::Pump();
        wl::headless::AdvanceClock(50);
        wl::headless::Pump();
    }

    // The next dialogs answer these paths in turn ("" cancels).
    void Choose(const std::vector<std::string>& paths)
    {
        std::vector<wl::headless::ScriptedDialog> dialogs;
        for (const std::string& path : paths)
        {
            wl::headless::ScriptedDialog dialog;
            dialog.answer = path.empty() ? wl::headless::ScriptedDialogRunner::Cancelled()
                                         : wl::headless::ScriptedDialogRunner::Chosen(path);
            dialogs.push_back(std::move(dialog));
        }
        // Replaces no record: Recorded keeps the dialogs of earlier scripts, so tests that call
        // Choose more than once count on from the first dialog or look at the last one.
        runner->Script(std::move(dialogs));
    }

    std::string Copy(const char* probe, const std::string& relative)
    {
        // Creates the folders on the way, so relative may name nested ones. The returned path is
        // the one to compare with dialog arguments and with the path of the loaded value.
        const fs::path target = fs::path(temp.Path()) / relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(CProbeModule::Path(probe), target, fs::copy_options::overwrite_existing);
        return target.string();
    }

    // A VST value of the probe whose module is gone: set, not running.
    void SetMissingProbe()
    {
        CVSTPluginPropertyValue missing;
        // The null plug-in leaves the value with only a path and an ID. The tests create no "gone"
        // folder, so the path leads to no file; its name without the extension, "fx", is what the
        // titles "Locate fx (64-bit)" and "Error Loading fx" show.
        missing.SetPlugin(nullptr, (temp.Path() + "/gone/fx.so").c_str(), kProbeID);
        skin->slot.plugin.BeginCapture();
        skin->slot.plugin.SetValue(missing);
        skin->slot.plugin.EndCapture();
    }

    std::string Name() const { return skin->slot.Text(skin->slotName); }

    TestSupport::CTempFolder temp;
    std::shared_ptr<wl::headless::ScriptedDialogRunner> runner;
    wl::HWND host = nullptr;
    std::unique_ptr<CModuleSkin> skin;
    std::unique_ptr<PluginHost::CLoadAudioPluginAction> action;
};

TEST_F(SlotModuleDialogs, LoadVSTOpensInTheFirstFolderAndTheChosenModuleRunsInTheSlot)
{
    const std::string first = temp.Path() + "/first";
    fs::create_directories(first);
    const std::string module = Copy("probe_effect", "second/fx.so");
    // An empty entry stands between the two folders. The dialog must open in the first one, with a
    // "/" at the end, while the module is chosen from the second: where the dialog starts does not
    // limit the choice.
    skin->vstPath.SetValue((first + ";;" + temp.Path() + "/second").c_str());
    Choose({module});
    action->LoadVSTPlugin();

    const std::vector<Arguments> recorded = runner->Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_TRUE(HasArgument(recorded[0], "--title=Open VST (64-bit)"));
    EXPECT_TRUE(HasArgument(recorded[0], "--file-filter=VST Plug-In | *.so"));
    EXPECT_TRUE(HasArgument(recorded[0], "--filename=" + first + "/")) << "the first of the folders";
    EXPECT_EQ(CModuleLoaders::asked, std::vector<std::string>{"so_file_loader"});
    EXPECT_EQ(skin->slot.loaded.GetValue(), 1.0);
    EXPECT_EQ(skin->slot.error.GetValue(), 0.0);
    ASSERT_NE(action->GetRunningPlugin(), nullptr);
    EXPECT_NE(action->GetRunningPlugin(), skin->slot.hosted.fake) << "the probe replaced the slot's plug-in";
    EXPECT_TRUE(PluginHost::IsUserChosenModule(module.c_str())) << "the user's choice may be restored later";

    // Cancelling changes nothing.
    Plugin::IAudioPlugin* running = action->GetRunningPlugin();
    // The pointer is compared, not just the loaded flag, since a reload of the same module would
    // leave the flag at 1.0 too.
    Choose({""});
    action->LoadVSTPlugin();
    EXPECT_EQ(action->GetRunningPlugin(), running);
}

TEST_F(SlotModuleDialogs, TheLoaderIsNamedAfterTheLowerCaseExtensionAndAFileWithoutOneLoadsNothing)
{
    struct Case
    {
        const char* file;
        std::vector<std::string> asked;
        bool loads;
    };
    // ".SO" is lowered and gives "so_file_loader". "plain/fx" has no dot at all. In
    // "dotted.dir/fx" the last dot belongs to the folder: a search over the whole path would take
    // "dir/fx" for the extension. The first case leaves the probe running, so the two others check
    // that this instance stays.
    const Case cases[] = {
        {"caps/FX.SO", {"so_file_loader"}, true},
        {"plain/fx", {}, false},
        {"dotted.dir/fx", {}, false},
    };
    for (const Case& c : cases)
    {
        CModuleLoaders::asked.clear();
        Plugin::IAudioPlugin* before = action->GetRunningPlugin();
        Choose({Copy("probe_effect", c.file)});
        action->LoadVSTPlugin();
        EXPECT_EQ(CModuleLoaders::asked, c.asked) << c.file;
        EXPECT_EQ(action->GetRunningPlugin() != before, c.loads) << c.file;
    }
}

TEST_F(SlotModuleDialogs, RelocationAsksAgainAfterAWrongModuleUntilTheRightOneLoads)
{
    SetMissingProbe();
    EXPECT_EQ(skin->slot.error.GetValue(), 1.0);
    EXPECT_EQ(Name(), "Plug-In Missing!");
    // This module is a file that exists but does not load as the plug-in, unlike the missing one,
    // so the failure comes after the choice and not from the dialog.
    const std::string wrong = Copy("probe_no_entry", "wrong/other.so");
    const std::string right = Copy("probe_effect", "moved/fx.so");
    wl::headless::SpyRecorder spy;
    Choose({wrong, right});
    // One answer for the one error box between the two dialogs. A second box would find no answer
    // left, and with no box at all TearDown would report the unused one.
    wl::headless::AutoAnswerMessageBox(wl::IDOK);
    action->RelocateVSTPlugin();

    const std::vector<Arguments> recorded = runner->Recorded();
    ASSERT_EQ(recorded.size(), 2u) << "the dialog comes back after the wrong module";
    for (const Arguments& arguments : recorded)
    {
        EXPECT_TRUE(HasArgument(arguments, "--title=Locate fx (64-bit)"));
        EXPECT_TRUE(HasArgument(arguments, "--file-filter=VST Plug-In (64-bit) | *.so"));
    }
    EXPECT_EQ(spy.Count("Error Relocating the Plug-In", wl::WM_CREATE), 1);
    EXPECT_EQ(skin->slot.loaded.GetValue(), 1.0);
    EXPECT_EQ(skin->slot.error.GetValue(), 0.0);
    // GetInterface returns an untyped pointer; the cast holds because the id asked for is that of
    // the same class. The path is read from the property, so the test shows that the new place was
    // stored there and not only that a plug-in runs.
    const auto* value = static_cast<const CVSTPluginPropertyValue*>(
        skin->slot.plugin.GetValue().GetInterface(Runtime::TTypeIdentity<CVSTPluginPropertyValue>::Id));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetPath(), right);
}

TEST_F(SlotModuleDialogs, AModuleThatDoesNotRunIsExplainedWithItsPath)
{
    SetMissingProbe();
    wl::headless::SpyRecorder spy;
    wl::headless::AutoAnswerMessageBox(wl::IDOK);
    // With no plug-in running there is no editor to show, so the toggle brings up the explanation.
    // It uses up the one scripted answer; the cancelled relocation below must therefore show no
    // box.
    action->ToggleEditor();
    EXPECT_EQ(spy.Count("Error Loading fx", wl::WM_CREATE), 1);

    // Cancelled relocation: the slot stays as it was.
    Choose({""});
    action->RelocateVSTPlugin();
    EXPECT_EQ(skin->slot.error.GetValue(), 1.0);
}

TEST_F(SlotModuleDialogs, ThePresetDialogStartsOnTheLastFileUntilThePluginIsReplaced)
{
    const std::string module = Copy("probe_effect", "plugins/fx.so");
    Choose({module});
    action->LoadVSTPlugin();
    ASSERT_NE(action->GetRunningPlugin(), nullptr);
    const std::string preset = temp.Path() + "/presets/warm.fxp";
    fs::create_directories(fs::path(preset).parent_path());
    // The content is no preset the plug-in could load. The file is remembered all the same, since
    // the dialog starts on it because it was chosen, not because it loaded.
    std::ofstream(preset) << "not a program";

    // The first OpenPresetFile chooses the preset, the second is cancelled. Entry 0 of the record
    // is the load dialog from above, so these two are entries 1 and 2.
    Choose({preset, ""});
    action->OpenPresetFile();
    action->OpenPresetFile();
    std::vector<Arguments> recorded = runner->Recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_TRUE(HasArgument(recorded[1], "--title=Open Preset File"));
    EXPECT_TRUE(HasArgument(recorded[1], "--file-filter=*.fxp;*.fxb | *.fxp *.fxb"));
    EXPECT_FALSE(HasArgument(recorded[1], "--filename=" + preset));
    EXPECT_TRUE(HasArgument(recorded[2], "--filename=" + preset)) << "the second starts on the chosen file";

    // The cancelled dialog before this one did not clear the remembered file, and opening and
    // saving share it.
    Choose({""});
    action->SavePresetFile();
    recorded = runner->Recorded();
    EXPECT_TRUE(HasArgument(recorded.back(), "--title=Save Preset File"));
    EXPECT_TRUE(HasArgument(recorded.back(), "--filename=" + preset));

    // A new plug-in forgets the file.
    const std::string other = Copy("probe_effect", "plugins/fx2.so");
    // The first answer goes to the load dialog and the empty one cancels the preset dialog, whose
    // arguments are recorded even so.
    Choose({other, ""});
    action->LoadVSTPlugin();
    action->OpenPresetFile();
    recorded = runner->Recorded();
    EXPECT_FALSE(HasArgument(recorded.back(), "--filename=" + preset));
}

TEST_F(SlotModuleDialogs, AProbeWithoutEditorShowsTheSkinBasedEditor)
{
    const std::string skinFile = temp.File("generic.xml");
    std::ofstream(skinFile) << "<SKIN width=\"260\" height=\"140\" background_color=\"#304050\"/>";
    PluginHost::Testing::CAttributes attributes = PluginHost::Testing::SlotAttributes();
    attributes["generic_editor_skin_path"] = skinFile;
    // The assignment destroys the fixture's connected action before the new one connects, so one
    // slot at a time uses the skin. The new one has neither the folders string nor the name
    // string.
    action = PluginHost::Testing::MakeSlot(attributes);
    action->Connect(*skin);
    // The probe's flags stay without effFlagsHasEditor, which is what makes the slot turn to the
    // skin file. Its state is kept at hand to check that no window was passed to the effect.
    CProbeModule probe("probe_effect");
    Choose({probe.path});
    action->LoadVSTPlugin();
    PumpAndTick();

    PluginHost::CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr) << "a module chosen in the dialog shows its editor";
    EXPECT_TRUE(window->IsEditorOpen());
    ASSERT_NE(window->GetNativeHandle(), nullptr);
    wl::RECT client{};
    wl::GetClientRect(window->GetNativeHandle(), &client);
    // The client area takes the width and height from the SKIN element, 260 by 140; the window's
    // frame comes on top.
    EXPECT_EQ(client.right - client.left, 260);
    EXPECT_EQ(client.bottom - client.top, 140);
    EXPECT_EQ(probe.state->editorParent, nullptr) << "the probe has no editor of its own";
}

// An editor whose rectangle spans -32,768 to 32,767 a side opens clipped to
// the work area of the monitor (4,096 pixels a side while no monitor is
// known): the window, its client area and the surfaces behind it stay within
// it, and one line names the plug-in and the size it claims.
TEST_F(SlotModuleDialogs, AHugeEditorOpensClippedToTheWorkArea)
{
    struct Case
    {
        const char* what;
        std::vector<wl::MonitorInfo> monitors;
        Core::C2DSize bound;
    };
    // The first monitor is 1080 high, but its work area ends at 1040, so a clip to the whole
    // monitor would show up as 40 pixels too many. The second case gives no monitor, and the bound
    // is 4096 a side.
    const Case cases[] = {
        {"a monitor with a panel",
         {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 0, 1920, 1040}, 96, true}},
         {1920, 1040}},
        {"no monitor", {}, {4096, 4096}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set before the load, because the size is chosen when the editor window opens.
        wl::headless::SetMonitors(c.monitors);
        PluginHost::Testing::CLogLines log;
        action->SetMessageLog(&log);
        CProbeModule probe("probe_effect");
        probe.Config().flags |= OrvikExt::VSTPlugin::effFlagsHasEditor;
        // The size claimed is 32767 - (-32768) = 65535 a side, which the log line must name. It
        // does not fit into a signed 16-bit number, where it would read as -1.
        probe.Config().editorLeft = -32768;
        probe.Config().editorTop = -32768;
        probe.Config().editorWidth = 32767;
        probe.Config().editorHeight = 32767;
        Choose({probe.path});
        action->LoadVSTPlugin();
        PumpAndTick();

        PluginHost::CPluginEditorWindow* window = action->GetEditorWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsEditorOpen());
        EXPECT_NE(probe.state->editorParent, nullptr);
        const PluginHost::Testing::CWindowSizes sizes =
            PluginHost::Testing::SizesOf(window->GetNativeHandle());
        // The bound holds for the outer window, so the client area is smaller by the frame. With a
        // frame of 8 x 30, a bound of 1920 x 1040 would leave a client area of 1912 x 1010.
        const Core::C2DSize frame(sizes.window.width - sizes.client.width,
                                  sizes.window.height - sizes.client.height);
        EXPECT_EQ(sizes.window, c.bound) << "the window fills the work area, no more";
        EXPECT_EQ(sizes.client, Core::C2DSize(c.bound.width - frame.width, c.bound.height - frame.height));
        EXPECT_EQ(sizes.store, sizes.client);
        EXPECT_EQ(sizes.presented, sizes.client);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("\"Probe\""), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("65535 x 65535"), std::string::npos) << log.lines[0];
        // The plug-in is removed while the probe and the log still exist, and the action then lets
        // go of the log, which ends with this round.
        action->RemovePlugin();
        action->SetMessageLog(nullptr);
    }
}

// A new oversampling reloads the plug-in: the shown editor of the old
// instance closes before the new instance opens, and the editor opens again
// on the new one.
TEST_F(SlotModuleDialogs, AReloadClosesTheShownEditorBeforeTheNewInstanceOpens)
{
    CProbeModule probe("probe_effect");
    probe.Config().flags |= OrvikExt::VSTPlugin::effFlagsHasEditor;
    Choose({probe.path});
    action->LoadVSTPlugin();
    PumpAndTick();
    PluginHost::CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsEditorOpen());

    // Taken after the first editor opened, so the list below holds only the calls of the reload
    // and not the first instance's effOpen and effEditOpen.
    const std::size_t mark = probe.Mark();
    action->SetOversamplingRatio(2.0);
    PumpAndTick();
    const std::vector<std::int32_t> calls = probe.CallsSince(mark);
    const auto editorClosed = std::find(calls.begin(), calls.end(), OrvikExt::VSTPlugin::effEditClose);
    const auto opened = std::find(calls.begin(), calls.end(), OrvikExt::VSTPlugin::effOpen);
    // Searched from the new effOpen on, so only an editor opened by the new instance counts. A
    // missing effEditClose gives end(), which is not before opened, so the order check below fails
    // for that as well.
    const auto editorOpened = std::find(opened, calls.end(), OrvikExt::VSTPlugin::effEditOpen);
    ASSERT_NE(opened, calls.end()) << "the plug-in was reloaded";
    EXPECT_LT(editorClosed, opened);
    EXPECT_NE(editorOpened, calls.end());
    // The window object is kept over the reload; only the editor inside it is closed and opened
    // again.
    EXPECT_EQ(action->GetEditorWindow(), window);
    EXPECT_TRUE(window->IsEditorOpen());
}
} // namespace
} // namespace Orvik::Audio::VSTHost::Testing::SlotModuleDialogs
