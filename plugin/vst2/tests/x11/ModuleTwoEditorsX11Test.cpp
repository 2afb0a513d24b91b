// The test framework first: Xlib defines None as a macro.
#include "plugin/vst2/tests/x11/CPopupWatch.h"
#include "plugin/vst2/tests/x11/ModuleEditorX11Test.h"

#include <X11/keysym.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
constexpr int kButtonSize = 80;
// The skin's buttons, left to right.
enum EButton
{
    kPresetsMenu,
    kUndo,
    kRedo,
    kMainMenu,
    kButtons
};

// A skin whose row of buttons runs the editor's presets menu, Undo, Redo and
// main menu, written into the module copy's skins folder.
std::string WriteCommandSkin()
{
    const std::string path =
        (std::filesystem::path(CTestModuleCopy::FactorySkin()).parent_path() / "commands.xml").string();
    std::ofstream skin(path);
    skin << "<SKIN width=\"" << kButtonSize * kButtons << "\" height=\"" << kButtonSize
         << "\" background_color=\"#203040\"><ROW>";
    for (const char* action : {"OpenPresetsMenu", "Undo", "Redo", "OpenMenu"})
        skin << "<INVISIBLE_ACTION_BUTTON action_id=\"" << action << "\" width=\"" << kButtonSize
             << "\" height=\"" << kButtonSize << "\"/>";
    skin << "</ROW></SKIN>";
    return path;
}

// Two factory presets in the module copy's factory presets folder while the
// object lives.
class CCopiedFactoryPresets
{
public:
    CCopiedFactoryPresets()
    {
        for (const char* name : {"Large Hall", "Small Room"})
        {
            const std::filesystem::path source = CTestModuleCopy::FactoryPreset(name);
            m_files.push_back(Folder() / source.filename());
            std::filesystem::copy_file(source, m_files.back(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    ~CCopiedFactoryPresets()
    {
        for (const std::filesystem::path& file : m_files)
            std::filesystem::remove(file);
    }

private:
    static std::filesystem::path Folder()
    {
        return std::filesystem::path(CTestModuleCopy::Path()).parent_path() / "Halcyra data" / "Presets";
    }
    std::vector<std::filesystem::path> m_files;
};

// What a user sees of an instance: its parameters and its current preset.
struct CInstanceView
{
    std::vector<float> parameters;
    std::string preset;
    bool operator==(const CInstanceView&) const = default;
};

CInstanceView View(VSTHost::CVSTTestHost& host)
{
    CInstanceView view;
    for (std::int32_t index = 0; index < host.GetEffect()->numParams; ++index)
        view.parameters.push_back(host.GetParameter(index));
    const std::vector<char> chunk = host.GetChunk();
    const std::string state(chunk.begin(), chunk.end());
    std::smatch match;
    if (std::regex_search(state, match, std::regex("currentPresetFilePath=\"([^\"]*)\"")))
        view.preset = match[1];
    return view;
}

std::ostream& operator<<(std::ostream& stream, const CInstanceView& view)
{
    stream << "preset \"" << view.preset << "\", parameters";
    for (const float value : view.parameters)
        stream << ' ' << value;
    return stream;
}

// Two instances of the module, one editor each, with the editors shown one at
// a time in turn (A, B, then A again) and then both at once: the presets
// menu, Undo, Redo and the main menu's Undo of each editor change its own
// instance only.
class TwoEditorsTest : public ModuleEditorX11Test
{
protected:
    void SetUp() override
    {
        ModuleEditorX11Test::SetUp();
        if (m_display == nullptr)
            return;
        m_presets = std::make_unique<CCopiedFactoryPresets>();
        const std::string skin = WriteCommandSkin();
        for (int i = 0; i < 2; ++i)
        {
            VSTHost::CVSTTestHost& host = AddHost();
            ASSERT_NE(OpenSkin(host, skin), 0u);
            host.CloseEditor();
            XSync(m_display, False);
            // OpenSkin made the window last, at the same place for both, as
            // a host may place them.
            m_hostWindows[i] = m_windows.back();
        }
    }
    void TearDown() override
    {
        ModuleEditorX11Test::TearDown();
        m_presets.reset();
    }

    VSTHost::CVSTTestHost& Host(int i) { return *m_hosts[static_cast<std::size_t>(i)]; }

    // The editor shown again in its host window; its own window.
    Window Show(int i)
    {
        OpenEditorWithoutBoxes(Host(i), m_hostWindows[i]);
        const std::vector<Window> children = Children(m_hostWindows[i]);
        EXPECT_EQ(children.size(), 1u);
        m_editors[i] = children.empty() ? 0 : children[0];
        return m_editors[i];
    }
    void Hide(int i)
    {
        Host(i).CloseEditor();
        XSync(m_display, False);
        m_editors[i] = 0;
    }

    // The user raises the editor's window and clicks the button.
    void Press(int i, EButton button, const std::vector<KeySym>& menuKeys = {})
    {
        XRaiseWindow(m_display, m_hostWindows[i]);
        XSync(m_display, False);
        const int x = kButtonSize * button + kButtonSize / 2;
        if (menuKeys.empty())
        {
            Click(m_editors[i], x, kButtonSize / 2, Button1);
            Idle(10);
            return;
        }
        CPopupWatch watch(menuKeys);
        Click(m_editors[i], x, kButtonSize / 2, Button1);
        Idle(15);
        watch.Stop();
        EXPECT_TRUE(watch.Seen()) << "no menu";
    }

    std::unique_ptr<CCopiedFactoryPresets> m_presets;
    Window m_hostWindows[2] = {};
    Window m_editors[2] = {};
};

const std::vector<KeySym> kFirstPreset = {XK_Down, XK_Return};
const std::vector<KeySym> kSecondPreset = {XK_Down, XK_Down, XK_Return};
// "Presets" and "Preset Skin" come first, then "Undo".
const std::vector<KeySym> kMenuUndo = {XK_Down, XK_Down, XK_Down, XK_Return};

TEST_F(TwoEditorsTest, EachEditorActsOnItsOwnInstanceShownInTurnAndTogether)
{
    const CInstanceView initialA = View(Host(0));
    const CInstanceView initialB = View(Host(1));
    ASSERT_TRUE(initialA.preset.empty() && initialB.preset.empty());
    // What both instances show after an action.
    const auto expect = [this](const char* action, const CInstanceView& a, const CInstanceView& b)
    {
        EXPECT_EQ(View(Host(0)), a) << action << ": instance A";
        EXPECT_EQ(View(Host(1)), b) << action << ": instance B";
    };

    // Shown in turn: A, B, A again.
    Show(0);
    Hide(0);
    Show(1);
    Hide(1);
    Show(0);
    Press(0, kPresetsMenu, kFirstPreset);
    const CInstanceView loadedA = View(Host(0));
    EXPECT_NE(loadedA.preset, "") << "A's presets menu loaded nothing into A";
    EXPECT_NE(loadedA.parameters, initialA.parameters);
    expect("A's presets menu", loadedA, initialB);
    Press(0, kUndo);
    expect("A's Undo", initialA, initialB);
    Press(0, kRedo);
    expect("A's Redo", loadedA, initialB);
    Press(0, kMainMenu, kMenuUndo);
    expect("the Undo of A's main menu", initialA, initialB);
    Hide(0);

    Show(1);
    Press(1, kPresetsMenu, kSecondPreset);
    const CInstanceView loadedB = View(Host(1));
    EXPECT_NE(loadedB.preset, "") << "B's presets menu loaded nothing into B";
    EXPECT_NE(loadedB.preset, loadedA.preset);
    expect("B's presets menu", initialA, loadedB);

    // Both shown.
    Show(0);
    Press(0, kRedo);
    expect("A's Redo with both shown", loadedA, loadedB);
    Press(1, kMainMenu, kMenuUndo);
    expect("the Undo of B's main menu", loadedA, initialB);
    Press(1, kRedo);
    expect("B's Redo", loadedA, loadedB);
    Press(0, kUndo);
    expect("A's Undo with both shown", initialA, loadedB);
    Press(0, kPresetsMenu, kSecondPreset);
    EXPECT_EQ(View(Host(0)).preset, loadedB.preset) << "A's presets menu with both shown";
    EXPECT_EQ(View(Host(1)), loadedB) << "A's presets menu changed B";
    Hide(0);
    Hide(1);
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
