// The test framework first: Xlib defines None as a macro.
#include "plugin/vst2/tests/x11/CPopupWatch.h"
#include "plugin/vst2/tests/x11/ModuleEditorX11Test.h"

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
constexpr int kButtonSize = 80;
constexpr int kShownValues = 100;
// The parameters the skin's drag source copies from and its drop target takes:
// the impulse response gains of slots 1 and 2.
constexpr std::int32_t kDraggedParameter = 13;
constexpr std::int32_t kDropParameter = 50;
// The skin's buttons, knob, drag source and drop target, left to right.
enum EButton
{
    kPresetsMenu,
    kUndo,
    kRedo,
    kMainMenu,
    kNextPreset,
    kKnob,
    kDragSource,
    kDropTarget,
    kButtons
};

// A skin whose row of buttons runs the editor's presets menu, Undo, Redo,
// main menu and next preset, followed by a knob, a drag source that copies
// its parameter and a drop target, written into the module copy's skins
// folder.
std::string WriteCommandSkin()
{
    const std::string path =
        (std::filesystem::path(CTestModuleCopy::FactorySkin()).parent_path() / "commands.xml").string();
    std::ofstream skin(path);
    skin << "<SKIN width=\"" << kButtonSize * kButtons << "\" height=\"" << kButtonSize + 10
         << "\" background_color=\"#203040\"><COLUMN><ROW>";
    for (const char* action : {"OpenPresetsMenu", "Undo", "Redo", "OpenMenu", "NextPreset"})
        skin << "<INVISIBLE_ACTION_BUTTON action_id=\"" << action << "\" width=\"" << kButtonSize
             << "\" height=\"" << kButtonSize << "\"/>";
    skin << "<INVISIBLE_PARAM_KNOB param_id=\"dsp.input4\" width=\"" << kButtonSize << "\" height=\""
         << kButtonSize << "\"/>";
    skin << "<WIDGET drag_source_ids=\"dsp.input" << kDraggedParameter
         << "\" drag_operations=\"copy\" width=\"" << kButtonSize << "\" height=\"" << kButtonSize << "\"/>";
    skin << "<WIDGET drop_target_ids=\"dsp.input" << kDropParameter << "\" width=\"" << kButtonSize
         << "\" height=\"" << kButtonSize << "\"/>";
    // The values a preset sets, shown below the buttons.
    skin << "</ROW><ROW>";
    for (int index = 1; index <= kShownValues; ++index)
        skin << "<PARAM_TEXT param_id=\"dsp.input" << index << "\" width=\"4\" height=\"10\"/>";
    skin << "</ROW></COLUMN></SKIN>";
    return path;
}

// Factory presets in the module copy's factory presets folder while the
// object lives: "Large Hall" and "Small Room" as they are, or under other
// names with the first impulse response of the second one claiming more
// samples than it holds, so that the state refuses it after it read the
// parameters.
class CCopiedFactoryPresets
{
public:
    CCopiedFactoryPresets() : CCopiedFactoryPresets({"Large Hall", "Small Room"}, {}) {}
    CCopiedFactoryPresets(const std::vector<std::string>& sources, const std::vector<std::string>& names)
    {
        for (std::size_t i = 0; i < sources.size(); ++i)
        {
            const std::filesystem::path source = CTestModuleCopy::FactoryPreset(sources[i]);
            m_files.push_back(Folder() /
                              (i < names.size() ? names[i] + ".preset" : source.filename().string()));
            std::filesystem::copy_file(source, m_files.back(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    ~CCopiedFactoryPresets()
    {
        for (const std::filesystem::path& file : m_files)
            std::filesystem::remove(file);
    }
    // The second preset's file, refused by the state.
    void RefuseSecond() const
    {
        std::ifstream in(m_files[1]);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find("samplesCount=\"");
        ASSERT_NE(at, std::string::npos);
        const std::size_t value = at + std::string("samplesCount=\"").size();
        text.replace(value, text.find('"', value) - value, "336000000");
        std::ofstream(m_files[1], std::ios::trunc) << text;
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
    // The editor's modified mark.
    bool modified = false;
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
    view.modified = state.find("changedSincePresetLoaded=\"1\"") != std::string::npos;
    return view;
}

// A pointer event at a point of the window, as the server sends it, on the
// connection given.
void SendPointerOn(Display* display, Window window, int type, int x, int y)
{
    XEvent event{};
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = rootX;
    event.xbutton.y_root = rootY;
    event.xbutton.button = type == MotionNotify ? 0 : Button1;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

std::ostream& operator<<(std::ostream& stream, const CInstanceView& view)
{
    stream << "preset \"" << view.preset << "\"" << (view.modified ? " modified" : "") << ", parameters";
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

    void Press(int i, EButton button, const std::vector<KeySym>& menuKeys = {})
    {
        PressIn(m_hostWindows[i], m_editors[i], button, menuKeys);
    }
    // The user raises the host's window and clicks the editor's button; the
    // keys answer the menu or box that opens.
    void PressIn(Window host, Window editor, EButton button, const std::vector<KeySym>& menuKeys = {})
    {
        XRaiseWindow(m_display, host);
        XSync(m_display, False);
        const int x = kButtonSize * button + kButtonSize / 2;
        if (menuKeys.empty())
        {
            Click(editor, x, kButtonSize / 2, Button1);
            Idle(10);
            return;
        }
        CPopupWatch watch(menuKeys);
        Click(editor, x, kButtonSize / 2, Button1);
        Idle(15);
        watch.Stop();
        EXPECT_TRUE(watch.Seen()) << "no menu";
    }

    // The window manager activates the host's window: raised, with the
    // input focus.
    void Activate(Window host)
    {
        XRaiseWindow(m_display, host);
        XSetInputFocus(m_display, host, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    // A key pressed and released over the editor, as the server delivers
    // it: to the editor's window under the pointer inside the focused one.
    void Key(Window editor, KeySym key)
    {
        for (const int type : {KeyPress, KeyRelease})
        {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = m_display;
            event.xkey.window = editor;
            event.xkey.root = DefaultRootWindow(m_display);
            event.xkey.x = kButtonSize / 2;
            event.xkey.y = kButtonSize / 2;
            event.xkey.keycode = XKeysymToKeycode(m_display, key);
            event.xkey.same_screen = True;
            XSendEvent(m_display, editor, False, NoEventMask, &event);
        }
        XSync(m_display, False);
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
// An arrow walk over a preset the state refuses (its impulse response claims
// more samples than it holds): the refusal, told in a box, leaves the
// values, the modified mark and the history as they were, and the next
// preset is one step that one Undo takes back.
TEST_F(TwoEditorsTest, ARefusedPresetInAnArrowWalkCostsNoStepAndNoMark)
{
    // Listed by a new instance, after "Large Hall" and "Small Room".
    const CCopiedFactoryPresets presets({"Small Room", "Large Hall", "Large Hall"},
                                        {"U1 Alpha", "U2 Beta", "U3 Gamma"});
    presets.RefuseSecond();
    VSTHost::CVSTTestHost& host = AddHost();
    const Window editor = OpenSkin(host, WriteCommandSkin());
    ASSERT_NE(editor, 0u);
    const Window window = m_windows.back();
    PressIn(window, editor, kPresetsMenu, {XK_Down, XK_Down, XK_Down, XK_Return});
    const CInstanceView alpha = View(host);
    ASSERT_NE(alpha.preset.find("U1 Alpha"), std::string::npos) << alpha;
    EXPECT_FALSE(alpha.modified);
    PressIn(window, editor, kNextPreset, {XK_Return});
    EXPECT_EQ(View(host), alpha) << "the refused preset";
    PressIn(window, editor, kNextPreset);
    const CInstanceView gamma = View(host);
    ASSERT_NE(gamma.preset.find("U3 Gamma"), std::string::npos) << gamma;
    EXPECT_FALSE(gamma.modified);
    PressIn(window, editor, kUndo);
    EXPECT_EQ(View(host), alpha) << "one Undo after the walk";
    PressIn(window, editor, kRedo);
    EXPECT_EQ(View(host), gamma) << "Redo";
    host.CloseEditor();
}

// Keys go to the editor the user is in: Return over A after a click on B's
// Undo runs nothing of B's, arrows over B after a click on A's knob turn
// nothing of A's; back over A, its knob takes them again, and a click on
// A's Undo makes Return run A's Undo.
TEST_F(TwoEditorsTest, KeysGoToTheEditorTheUserIsIn)
{
    const CInstanceView initialA = View(Host(0));
    Show(0);
    Show(1);
    // Two presets loaded in each and one undone: Undo has a step left in both.
    for (const int i : {0, 1})
    {
        Press(i, kPresetsMenu, kFirstPreset);
        Press(i, kPresetsMenu, kSecondPreset);
        Press(i, kUndo);
    }
    const CInstanceView firstA = View(Host(0));
    const CInstanceView firstB = View(Host(1));
    ASSERT_NE(firstA.preset, "");
    ASSERT_NE(firstB.preset, "");
    Activate(m_hostWindows[0]);
    Key(m_editors[0], XK_Return);
    Idle(10);
    EXPECT_EQ(View(Host(1)), firstB) << "Return over A ran B's Undo";
    EXPECT_EQ(View(Host(0)), firstA) << "Return over A reached a control A does not focus";

    Press(0, kKnob);
    const CInstanceView knobA = View(Host(0));
    const CInstanceView beforeB = View(Host(1));
    Activate(m_hostWindows[1]);
    for (int i = 0; i < 3; ++i)
        Key(m_editors[1], XK_Down);
    Idle(10);
    EXPECT_EQ(View(Host(0)), knobA) << "arrows over B turned A's knob";
    EXPECT_EQ(View(Host(1)), beforeB) << "arrows over B reached a control B does not focus";
    Activate(m_hostWindows[0]);
    Press(0, kKnob);
    Key(m_editors[0], XK_Down);
    Idle(10);
    EXPECT_NE(View(Host(0)).parameters, knobA.parameters) << "A's knob took no key";

    Press(0, kUndo);
    const CInstanceView undone = View(Host(0));
    Key(m_editors[0], XK_Return);
    Idle(10);
    EXPECT_NE(View(Host(0)), undone) << "Return over A did not run A's Undo";
    EXPECT_EQ(View(Host(1)), beforeB);
    Hide(0);
    Hide(1);
}

// A's box answers Return after a click into B's editor while it is shown.
TEST_F(TwoEditorsTest, ABoxAnswersItsKeysAfterAClickInTheOtherEditor)
{
    // Listed by a new instance, after "Large Hall" and "Small Room".
    const CCopiedFactoryPresets presets({"Small Room", "Large Hall"}, {"U1 Alpha", "U2 Beta"});
    presets.RefuseSecond();
    VSTHost::CVSTTestHost& host = AddHost();
    const Window editor = OpenSkin(host, WriteCommandSkin());
    ASSERT_NE(editor, 0u);
    const Window window = m_windows.back();
    Show(1);
    PressIn(window, editor, kPresetsMenu, {XK_Down, XK_Down, XK_Down, XK_Return});
    ASSERT_NE(View(host).preset.find("U1 Alpha"), std::string::npos);
    // The refused preset's box; meanwhile the user clicks B's Redo (which
    // has nothing to redo) and comes back to the box.
    const Window other = m_editors[1];
    CPopupWatch box({XK_Return},
                    [other](Display* display)
                    {
                        const int x = kButtonSize * kRedo + kButtonSize / 2;
                        for (const int type : {MotionNotify, ButtonPress, ButtonRelease})
                            SendPointerOn(display, other, type, x, kButtonSize / 2);
                        std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    });
    XRaiseWindow(m_display, window);
    Click(editor, kButtonSize * kNextPreset + kButtonSize / 2, kButtonSize / 2, Button1);
    Idle(15);
    box.Stop();
    EXPECT_TRUE(box.Seen()) << "no box";
    EXPECT_TRUE(box.ClosedByKeys()) << "the box did not answer Return";
    host.CloseEditor();
    Hide(1);
}

// A host's change while the user works elsewhere (another window has the
// input focus) is no part of the next click's gesture: Redo as the first
// click into the editor still redoes the preset load.
TEST_F(TwoEditorsTest, RedoAsTheFirstClickAfterAHostsChangeKeepsItsStep)
{
    Show(0);
    Press(0, kPresetsMenu, kFirstPreset);
    const CInstanceView loadedA = View(Host(0));
    ASSERT_NE(loadedA.preset, "");
    Press(0, kUndo);
    ASSERT_NE(View(Host(0)), loadedA);
    XSetInputFocus(m_display, m_hostWindows[1], RevertToParent, CurrentTime);
    XSync(m_display, False);
    const std::int32_t gain = Host(0).FindParameter("Out Gain");
    ASSERT_GE(gain, 0);
    // An automation point played back on the host's audio thread.
    std::thread automation([&] { Host(0).SetParameter(gain, 0.25F); });
    automation.join();
    Idle(10);
    Press(0, kRedo);
    CInstanceView redone = View(Host(0));
    EXPECT_EQ(0.25F, redone.parameters[static_cast<std::size_t>(gain)]) << "the host's value";
    redone.parameters[static_cast<std::size_t>(gain)] = loadedA.parameters[static_cast<std::size_t>(gain)];
    EXPECT_EQ(redone, loadedA);
    Hide(0);
}

// A host's state restore from a thread other than the editor's is one undo
// step: two edits after it, then two Undo, give the restored state, and one
// more Undo the state before the restore.
TEST_F(TwoEditorsTest, AHostsRestoreFromAnotherThreadIsOneStep)
{
    const std::vector<char> initial = Host(0).GetChunk();
    Show(0);
    Press(0, kPresetsMenu, kFirstPreset);
    const CInstanceView loadedA = View(Host(0));
    ASSERT_NE(loadedA.preset, "");
    // The knob takes the keys from now on.
    Press(0, kKnob);
    std::thread restorer([&] { EXPECT_TRUE(Host(0).SetChunk(initial)); });
    restorer.join();
    Idle(10);
    const CInstanceView restored = View(Host(0));
    ASSERT_NE(restored.parameters, loadedA.parameters);
    for (int edit = 0; edit < 2; ++edit)
    {
        Key(m_editors[0], XK_Down);
        Idle(10);
    }
    ASSERT_NE(View(Host(0)).parameters, restored.parameters) << "the knob did not move";
    Press(0, kUndo);
    Press(0, kUndo);
    EXPECT_EQ(View(Host(0)).parameters, restored.parameters) << "two Undo after two edits";
    Press(0, kUndo);
    EXPECT_EQ(View(Host(0)), loadedA) << "the Undo of the restore";
    Hide(0);
}

// Two editors in one place, A's raised over B's as a window manager raises
// the window the user activates: a drag from A's source to A's target, with
// real input through the server, copies A's value into A's target and
// leaves B as it was.
TEST_F(TwoEditorsTest, ADragInTheRaisedEditorDropsIntoThatEditor)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is missing";
    Host(0).SetParameter(kDraggedParameter, 0.8F);
    Host(1).SetParameter(kDraggedParameter, 0.3F);
    Show(0);
    Show(1);
    Activate(m_hostWindows[0]);
    Idle(5);
    const CInstanceView beforeA = View(Host(0));
    const CInstanceView beforeB = View(Host(1));
    ASSERT_NE(beforeA.parameters[kDropParameter], beforeA.parameters[kDraggedParameter]);
    // The centre of one of A's buttons on the screen.
    const auto screen = [this](EButton button)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_editors[0], DefaultRootWindow(m_display),
                              kButtonSize * button + kButtonSize / 2, kButtonSize / 2, &x, &y, &child);
        return std::to_string(x) + " " + std::to_string(y);
    };
    // Pressed on the source, moved past the drag threshold in steps and
    // released over the target; then the pointer leaves both editors. The
    // drag's loop runs inside the press's handling, so the input comes from
    // another process while this thread services the editors.
    std::string input = "xdotool mousemove " + screen(kDragSource) + " sleep 0.2 mousedown 1 sleep 0.2";
    for (int step = 0; step < 4; ++step)
        input += " mousemove_relative " + std::to_string(kButtonSize / 4) + " 1 sleep 0.2";
    input += " mousemove " + screen(kDropTarget) + " sleep 0.2 mouseup 1 sleep 0.2 mousemove 1200 1000";
    std::atomic<bool> done = false;
    std::thread user(
        [&]
        {
            EXPECT_EQ(std::system((input + " >/dev/null 2>&1").c_str()), 0);
            done = true;
        });
    // A watchdog of 30 s for a drag that never ends.
    for (int i = 0; i < 900 && !done; ++i)
        Idle(1);
    user.join();
    Idle(10);

    const CInstanceView afterA = View(Host(0));
    EXPECT_EQ(View(Host(1)), beforeB) << "A's drag changed B";
    EXPECT_NEAR(afterA.parameters[kDropParameter], beforeA.parameters[kDraggedParameter], 1e-3F)
        << "A's target did not take A's value";
    EXPECT_EQ(afterA.parameters[kDraggedParameter], beforeA.parameters[kDraggedParameter])
        << "A's source lost its value";
    Hide(0);
    Hide(1);
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
