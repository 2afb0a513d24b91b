// The test framework first: Xlib defines None as a macro.
#include "plugin/vst2/tests/x11/CPopupWatch.h"
#include "plugin/vst2/tests/x11/ModuleEditorX11Test.h"

#include "testsupport/CScopedEnvironmentVariable.h"
#include "testsupport/CTempFolder.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
constexpr int kSlotSkinWidth = 240;
constexpr int kSlotSkinHeight = 120;
constexpr const char* kVST3DialogTitle = "--title=Open VST3 (64-bit)";

// A skin with a plug-in slot of its own: a property that loads ".vst3"
// bundles with the VST 3 plug-in loader class, the slot action over it with
// its loaded mark and name kept in the plug-in's state, and one button
// covering the skin that opens the slot's menu. Written into the module
// copy's skins folder.
std::string WriteSlotSkin()
{
    const std::string path =
        (std::filesystem::path(CTestModuleCopy::FactorySkin()).parent_path() / "vst3slot.xml").string();
    std::ofstream(path)
        << "<SKIN width=\"" << kSlotSkinWidth << "\" height=\"" << kSlotSkinHeight
        << "\" background_color=\"#203040\">"
           "<PROPERTY id=\"hosted\" persistent=\"true\" load_file_types=\"*.vst3\" "
           "vst3_file_loader=\"{5B0B1FE2-600B-465C-8475-406D0F298701}\"/>"
           "<PARAM id=\"hosted_loaded\" min=\"0\" max=\"1\" default=\"0\" persistent=\"true\"/>"
           "<STRING id=\"hosted_name\" default=\"\" persistent=\"true\"/>"
           "<ACTION id=\"slot\" type=\"load_plugin_action\" exposed=\"true\" plugin_property_id=\"hosted\" "
           "plugin_loaded_param_id=\"hosted_loaded\" plugin_name_string_id=\"hosted_name\" "
           "enable_copy_paste=\"false\"/>"
           "<INVISIBLE_ACTION_BUTTON action_id=\"slot\" width=\""
        << kSlotSkinWidth << "\" height=\"" << kSlotSkinHeight << "\"/></SKIN>";
    return path;
}

// A stand-in "zenity" that records the arguments of every call, one a line,
// and answers the VST 3 plug-in dialog with the path, as a user choosing that
// file there and cancelling any other dialog.
void WriteDialogStandIn(const Orvik::TestSupport::CTempFolder& folder, const std::string& answer)
{
    const std::string script = folder.File("zenity");
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << folder.File("arguments")
                          << "'\ncase \"$*\" in *'" << kVST3DialogTitle << "'*) printf '%s\\n' '" << answer
                          << "' ;; *) exit 1 ;; esac\n";
    chmod(script.c_str(), 0755);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What a state holding the probe in the skin's slot says: the slot's loaded
// mark and name, and the value's kind, the bundle's path without its
// extension, the probe's class and its name.
void ExpectProbeInSlot(const std::vector<char>& chunk)
{
    const std::string state(chunk.begin(), chunk.end());
    const std::filesystem::path bundle =
        std::filesystem::path(ORVIK_VST3_PROBE_BINARY).parent_path().parent_path().parent_path();
    const std::string fragments[] = {
        "name=\"hosted_loaded\" value=\"1\"",
        "name=\"hosted_name\" value=\"Probe Effect 0\"",
        "type=\"vst3\"",
        "path=\"" + (bundle.parent_path() / bundle.stem()).string() + "\"",
        "pluginID=\"50524F42454658001111222233334444\"",
        "pluginName=\"Probe Effect 0\"",
    };
    for (const std::string& fragment : fragments)
        EXPECT_NE(state.find(fragment), std::string::npos) << fragment << " not in " << state;
}

// A user opens the slot's menu in the module's editor, picks "Load VST3..."
// and chooses the probe bundle's binary in the file dialog: the slot runs the
// probe and the module's state names it. A host restoring that state into a
// new instance gets the probe running in the slot again (the loaded mark
// comes from the running plug-in, not from the state). In the suite of the
// editor's other tests, whose X connection it shares.
TEST_F(ModuleEditorX11Test, LoadVST3InTheSlotMenuRunsTheChosenBundleAndTheStateBringsItBack)
{
    Orvik::TestSupport::CTempFolder programs;
    WriteDialogStandIn(programs, ORVIK_VST3_PROBE_BINARY);
    const char* inherited = std::getenv("PATH");
    const std::string searched = programs.Path() + ":" + (inherited != nullptr ? inherited : "/usr/bin:/bin");
    const Orvik::TestSupport::CScopedEnvironmentVariable path("PATH", searched.c_str());

    VSTHost::CVSTTestHost& host = AddHost();
    const Window editor = OpenSkin(host, WriteSlotSkin());
    ASSERT_NE(editor, 0u);
    ASSERT_EQ(EditorRect(host), std::make_pair(kSlotSkinWidth, kSlotSkinHeight));
    {
        // The empty slot's menu: "Load VST...", then "Load VST3...".
        CPopupWatch watch({XK_Down, XK_Down, XK_Return});
        Click(editor, kSlotSkinWidth / 2, kSlotSkinHeight / 2, Button1);
        Idle(10);
        watch.Stop();
        ASSERT_TRUE(watch.Seen()) << "no menu";
    }
    const std::string arguments = ReadFile(programs.File("arguments"));
    EXPECT_NE(arguments.find(std::string(kVST3DialogTitle) + "\n"), std::string::npos) << arguments;
    const std::vector<char> chunk = host.GetChunk();
    ExpectProbeInSlot(chunk);
    host.CloseEditor();

    std::string state(chunk.begin(), chunk.end());
    const std::string loaded = "name=\"hosted_loaded\" value=\"1\"";
    const std::size_t at = state.find(loaded);
    ASSERT_NE(at, std::string::npos);
    state.replace(at, loaded.size(), "name=\"hosted_loaded\" value=\"0\"");
    VSTHost::CVSTTestHost& restored = AddHost();
    ASSERT_TRUE(restored.SetChunk({state.begin(), state.end()}));
    restored.Resume(48000.0F, 512);
    OpenEditorWithoutBoxes(restored, MakeWindow(kSlotSkinWidth, kSlotSkinHeight));
    ExpectProbeInSlot(restored.GetChunk());
    restored.CloseEditor();
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
