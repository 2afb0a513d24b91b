/*
 * Tests how a plug-in slot shows, places, titles and closes its editor window, and how the name,
 * error and position objects of the skin follow. CEditorSkin supplies the parameters and strings
 * that ConnectSlot names in the slot's attributes, and the tests act by writing these, by calling
 * the slot's commands or by sending window messages. CEditedValue brings a plug-in whose editor
 * records its parent window and how often it was opened. The editor opens through queued messages
 * and timers, so Settle has to run before its window is checked. Modal windows are operated by a
 * message posted beforehand.
 */
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/tests/SlotSkin.h"

#include "foundation/core/CEventProvider.h"
#include "gui/CWidgetAdapter.h"
#include "gui/IWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/dialogs/MessageBoxAnswers.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"
#include "windowing/headless/SpyRecorder.h"

#include "windowing/controls/ControlMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace Orvik::Audio::PluginHost::Testing::SlotEditorTests
{
namespace
{
// Marks a position as not stored. It lies far beyond the screens, so the position parameters get a
// range of plus and minus 1e8 to hold it.
constexpr double kNoPosition = 9999999.0;

std::string TitleOf(wl::HWND window)
{
    char text[256] = {};
    wl::GetWindowText(window, text, sizeof(text));
    return text;
}

wl::RECT RectOf(wl::HWND window)
{
    // Screen coordinates, the same as those in the position parameters, so the two can be compared
    // directly.
    wl::RECT rect{};
    wl::GetWindowRect(window, &rect);
    return rect;
}

// Appends a match before the matches among its own children, and siblings in the order GetWindow
// gives them.
void CollectChildren(wl::HWND parent, const char* className, std::vector<wl::HWND>& found)
{
    for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        char name[64] = {};
        wl::GetClassName(child, name, sizeof(name));
        if (std::string(name) == className)
        {
            found.push_back(child);
        }
        CollectChildren(child, className, found);
    }
}

// Presses the routing window's button.
void PressButton(wl::HWND window, const char* caption)
{
    std::vector<wl::HWND> buttons;
    CollectChildren(window, "Button", buttons);
    for (wl::HWND button : buttons)
    {
        char text[32] = {};
        wl::GetWindowText(button, text, sizeof(text));
        if (std::string(text) == caption)
        {
            // Posted and not sent, so the window closes after the step that presses the button has
            // returned.
            wl::PostMessage(button, wl::BM_CLICK, 0, 0);
        }
    }
}

// Chooses the routing window's input count "1 Input" as the user does.
void ChooseOneInput(wl::HWND window)
{
    std::vector<wl::HWND> lists;
    CollectChildren(window, "ComboBox", lists);
    // Turned round so that the list created first, the input count, is at position 0.
    std::reverse(lists.begin(), lists.end());
    // "1 Input" is item 2, behind "Automatic" and "0 Inputs". The selection is put on item 3 and
    // the up key moves it to 2, because CB_SETCURSEL alone does not tell the window of a change.
    wl::SendMessage(lists[0], wl::CB_SETCURSEL, 3, 0);
    wl::SendMessage(lists[0], wl::WM_KEYDOWN, wl::VK_UP, 0);
    wl::headless::Pump();
}

// An editor of a fixed size, open while it has a parent.
class CSizedEditor : public virtual Plugin::IPluginEditor
{
public:
    Core::C2DSize GetSize() const override
    {
        // The size is empty until Open, so a window can learn the real size only after opening the
        // editor.
        return parent != nullptr ? Core::C2DSize{320, 200} : Core::C2DSize{};
    }
    Core::IEventProvider& GetSizeChangedEvent() override { return sizeChanged; }
    bool Open(void* window) override
    {
        ++opens;
        // The parent is set before the event, so a listener that asks for the size while being
        // notified gets 320 by 200.
        parent = window;
        sizeChanged.Notify();
        return true;
    }
    void Close() override
    {
        // Closing an editor that is not open changes nothing and sends no event.
        if (parent != nullptr)
        {
            parent = nullptr;
            sizeChanged.Notify();
        }
    }
    bool SetScaleFactor(double) override { return false; }
    void Idle() override {}

    Core::CEventProvider sizeChanged;
    void* parent = nullptr;
    int opens = 0;
};

// A fake plug-in with an editor of its own.
class CEditedPlugin : public CFakePlugin
{
public:
    CEditedPlugin(CFakeRecord& record, const char* name) : CFakePlugin(record, name) {}
    Plugin::IPluginEditor* GetEditor() override { return &editor; }
    // Held by the plug-in itself, so the pointer from GetEditor is valid only as long as the
    // plug-in lives.
    CSizedEditor editor;
};

struct CEditedValue
{
    explicit CEditedValue(const char* name = "Delay")
    {
        // Kept as a plain pointer so that the tests can look into the editor while the value holds
        // the plug-in.
        plugin = new CEditedPlugin(record, name);
        value = std::make_unique<CBuiltInPluginPropertyValue>();
        value->AttachInstance(plugin, FakeId());
    }
    // Declared first and so destroyed last, after the value whose plug-in was constructed with it.
    CFakeRecord record;
    CEditedPlugin* plugin = nullptr;
    std::unique_ptr<CBuiltInPluginPropertyValue> value;
};

// The slot's objects with the editor's: the skin widget over a host window,
// the show-editor, position and always-on-top parameters and the slot's name
// string.
class CEditorSkin : public AppEngine::IAppModelConnect
{
public:
    explicit CEditorSkin(GUI::IWidget* widget)
    {
        // The identifier is passed explicitly here, while the other objects use the default that
        // Add takes from the interface type.
        Add("orvikUI.widget", widget, GUI::IWidget::kInterfaceId);
        for (auto [id, param] : {std::pair{"show", &show}, std::pair{"ontop", &onTop}})
        {
            param->GetWritableInfo().SetMax(1.0);
            // The cast selects the interface under which the slot asks for the object. Without it,
            // Add would register the view under the identity of the concrete class.
            Add(id, static_cast<DataModel::ICaptureParam*>(param));
        }
        for (auto [id, param] : {std::pair{"hpos", &hpos}, std::pair{"vpos", &vpos}})
        {
            // The range has to be widened before the next value is set, as it must hold
            // kNoPosition and positions left of or above the main screen.
            param->GetWritableInfo().SetMin(-1e8);
            param->GetWritableInfo().SetMax(1e8);
            param->SetValue(kNoPosition);
            Add(id, static_cast<DataModel::ICaptureParam*>(param));
        }
        Add("slotname", static_cast<DataModel::ICaptureString*>(&slotName));
        const char* components[] = {"colour.r", "colour.g", "colour.b"};
        for (int i = 0; i < 3; ++i)
        {
            colour[i].GetWritableInfo().SetMax(1.0);
            // The default differs from the current value of 1, so a test can see a reset to the
            // default.
            colour[i].GetWritableInfo().SetDefaultValue(0.25);
            colour[i].SetValue(1.0);
            Add(components[i], static_cast<DataModel::ICaptureParam*>(&colour[i]));
        }
    }

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        const auto found = m_objects.find(identifier);
        // The editor's own objects come first, and other names are passed on to the plain slot
        // skin.
        return found != m_objects.end() ? found->second.get() : slot.FindModelObject(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return slot.GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    void Set(const DataModel::Objects::IDynamicPropertyValue& value)
    {
        // Wrapped in a gesture, as a user's change would be. Tests that only prepare a starting
        // value call SetValue directly.
        slot.plugin.BeginCapture();
        slot.plugin.SetValue(value);
        slot.plugin.EndCapture();
    }
    static void Write(DataModel::Objects::CCaptureParam& param, double value)
    {
        param.BeginCapture();
        param.SetValue(value);
        param.EndCapture();
    }
    std::string Name() const { return slot.Text(slotName); }

    CSlotSkin slot;
    DataModel::Objects::CCaptureParam show;
    DataModel::Objects::CCaptureParam onTop;
    DataModel::Objects::CCaptureParam hpos;
    DataModel::Objects::CCaptureParam vpos;
    DataModel::Objects::CCaptureString slotName;
    DataModel::Objects::CCaptureParam colour[3];

private:
    template <class I> void Add(const char* name, I* view, const char* id = Runtime::TTypeIdentity<I>::Id)
    {
        // The object wraps a pointer to a member of this skin, and the map owns the wrapper.
        // Adding a name again replaces the earlier one.
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, id);
        m_objects[name] = std::move(object);
    }

    // Declared last and so destroyed first, while the parameters and strings its objects point to
    // still exist.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

class SlotEditor : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        host = CreateTopLevel(400, 300, 600, 400);
        skin = std::make_unique<CEditorSkin>(GUI::CWidgetAdapter::GetOrCreate(host));
    }

    void TearDown() override
    {
        // The slot goes first because it is connected to the skin. The pump then handles messages
        // that closing its window left in the queue.
        action.reset();
        skin.reset();
        wl::headless::Pump();
        // Removes answers that no message box took, as they would otherwise answer a box in the
        // next test.
        while (wl::detail::TakeMessageBoxAnswer())
        {
        }
        GuiTest::TearDown();
    }

    void ConnectSlot(CAttributes extra = {})
    {
        CAttributes attributes = SlotAttributes();
        attributes["plugin_show_editor_param_id"] = "show";
        attributes["plugin_editor_h_position_param_id"] = "hpos";
        attributes["plugin_editor_v_position_param_id"] = "vpos";
        attributes["plugin_name_string_id"] = "slotname";
        attributes["display_prefix"] = "FX: ";
        attributes["plugin_color_id"] = "colour";
        // Applied after the defaults, so a test can replace one of them, for instance with an
        // empty name for the show-editor parameter.
        for (const auto& [name, value] : extra)
        {
            attributes[name] = value;
        }
        action = MakeSlot(attributes, nullptr, nullptr, &log);
        action->Connect(*skin);
    }

    // Lets the window appear and its editor open.
    static void Settle()
    {
        // The first pump handles what is queued, the clock step makes timers due, and the second
        // pump handles what those timers cause.
        wl::headless::Pump();
        wl::headless::AdvanceClock(50);
        wl::headless::Pump();
    }

    // Puts the plug-in into the slot with the editor asked for.
    wl::HWND ShowEdited(CEditedValue& edited)
    {
        // Set before the plug-in arrives, so the slot opens the editor as soon as the value is in
        // place.
        CEditorSkin::Write(skin->show, 1.0);
        skin->Set(*edited.value);
        Settle();
        CPluginEditorWindow* window = action->GetEditorWindow();
        // Null when the slot made no window, so callers check the handle before using it.
        return window != nullptr ? window->GetNativeHandle() : nullptr;
    }

    wl::HWND host = nullptr;
    std::unique_ptr<CEditorSkin> skin;
    CSlotErrorLog log;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

// Each round checks three things in turn: where the window first appears, that dragging it writes
// both parameters, and that writing a parameter moves it.
TEST_F(SlotEditor, StoredPositionsPlaceTheWindowAndMovesAreWrittenWithoutMovingBack)
{
    struct Case
    {
        const char* what;
        double h;
        double v;
        // Expected left and top; centred when the flag is set.
        int left;
        int top;
        bool centred;
    };
    // Both positions must be stored to count, so 250 alone still centres. A stored left of -20000
    // becomes 0. A top of -1 in the last row is a mark that the bottom edge is checked instead,
    // because the resulting top depends on the window's height.
    const Case cases[] = {
        {"none stored: centred on the skin's window", kNoPosition, kNoPosition, 0, 0, true},
        {"only one stored still centres", 250, kNoPosition, 0, 0, true},
        {"a stored position", 300, 200, 300, 200, false},
        {"far left is pulled back onto the screens", -20000, 50, 0, 50, false},
        {"far below is pulled back above the bottom edge", 100, 5000, 100, -1, false},
    };
    for (const Case& c : cases)
    {
        ConnectSlot();
        // Set before the plug-in arrives, since the positions are meant to be applied when the
        // window first appears.
        skin->hpos.SetValue(c.h);
        skin->vpos.SetValue(c.v);
        CEditedValue edited;
        const wl::HWND window = ShowEdited(edited);
        ASSERT_NE(window, nullptr) << c.what;
        ASSERT_NE(wl::IsWindowVisible(window), 0) << c.what;
        const wl::RECT rect = RectOf(window);
        if (c.centred)
        {
            const wl::RECT owner = RectOf(host);
            EXPECT_EQ((rect.left + rect.right) / 2, (owner.left + owner.right) / 2) << c.what;
            EXPECT_EQ((rect.top + rect.bottom) / 2, (owner.top + owner.bottom) / 2) << c.what;
            EXPECT_EQ(skin->hpos.GetValue(), c.h) << c.what << ": centring stores nothing";
            EXPECT_EQ(skin->vpos.GetValue(), c.v) << c.what;
        }
        else
        {
            EXPECT_EQ(rect.left, c.left) << c.what;
            if (c.top >= 0)
            {
                EXPECT_EQ(rect.top, c.top) << c.what;
            }
            else
            {
                // The lower edge of a window pulled back from 5000 rests exactly on the screen's,
                // at 1080.
                EXPECT_EQ(rect.bottom, 1080) << c.what << ": the window's bottom on the screen's";
            }
        }
        EXPECT_EQ(edited.plugin->editor.parent, window) << c.what << ": the editor opens in the window";

        // The user drags the window: both parameters follow and the window
        // stays where it was put.
        wl::SetWindowPos(window, nullptr, 700, 420, 0, 0, wl::SWP_NOSIZE | wl::SWP_NOZORDER);
        wl::headless::Pump();
        EXPECT_EQ(skin->hpos.GetValue(), 700.0) << c.what;
        EXPECT_EQ(skin->vpos.GetValue(), 420.0) << c.what;
        // Writing the parameters must not lead to another move, so the window is checked again
        // after they have changed.
        EXPECT_EQ(RectOf(window).left, 700) << c.what;
        EXPECT_EQ(RectOf(window).top, 420) << c.what;

        // A position the skin writes moves it.
        CEditorSkin::Write(skin->hpos, 150);
        EXPECT_EQ(RectOf(window).left, 150) << c.what;
        // The next round connects a new slot, which must place a window of its own and not take
        // over this one, already moved.
        action.reset();
    }
}

TEST_F(SlotEditor, TheNameAndTitleFollowThePluginThePrefixAndTheCustomName)
{
    ConnectSlot();
    // The slot's own string is checked as well as the title, because the prefix belongs to the
    // title only.
    EXPECT_EQ(skin->Name(), "Fake") << "the slot's fake plug-in runs at connection";
    CEditedValue edited("Delay");
    CEditorSkin::Write(skin->show, 1.0);
    skin->Set(*edited.value);
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    // The window object exists as soon as the value is set, but its editor opens later, so this
    // must be read before Settle.
    EXPECT_STREQ(window->GetTitle(), "Loading...") << "until the editor opened";
    Settle();
    EXPECT_EQ(TitleOf(window->GetNativeHandle()), "FX: Delay");
    EXPECT_EQ(skin->Name(), "Delay");

    // With a custom name the slot shows just that name, while the title adds the plug-in's name
    // behind it. An empty string counts as no custom name, and both go back to "Delay".
    skin->slot.name.SetValue("Lead");
    EXPECT_EQ(skin->Name(), "Lead");
    EXPECT_EQ(TitleOf(window->GetNativeHandle()), "FX: Lead / Delay");
    skin->slot.name.SetValue("");
    EXPECT_EQ(skin->Name(), "Delay");
    EXPECT_EQ(TitleOf(window->GetNativeHandle()), "FX: Delay");
}

TEST_F(SlotEditor, ReplacingThePluginKeepsTheWindowAndRemovingItForgetsWindowAndPosition)
{
    ConnectSlot();
    skin->hpos.SetValue(300);
    skin->vpos.SetValue(200);
    CEditedValue first("Delay");
    ShowEdited(first);
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);

    CEditedValue second("Chorus");
    skin->Set(*second.value);
    Settle();
    // Window identity matters here: the pointer taken before the exchange must still be the slot's
    // window, with only the editor inside it changed.
    EXPECT_EQ(action->GetEditorWindow(), window) << "the same window shows the next editor";
    EXPECT_EQ(first.plugin->editor.parent, nullptr) << "the first editor is closed";
    ASSERT_NE(window->GetNativeHandle(), nullptr);
    EXPECT_EQ(second.plugin->editor.parent, window->GetNativeHandle());
    EXPECT_EQ(TitleOf(window->GetNativeHandle()), "FX: Chorus");

    // The error flag and the custom name are set so that their removal can be seen. The stored
    // position, the show parameter and the colour already differ from the values expected after
    // the removal.
    skin->slot.error.SetValue(1.0);
    skin->slot.name.SetValue("Lead");
    action->RemovePlugin();
    // Unlike an exchange of plug-ins, removal also drops the window object, so the pointer taken
    // above must not be used from here on.
    EXPECT_EQ(action->GetEditorWindow(), nullptr);
    EXPECT_EQ(skin->hpos.GetValue(), kNoPosition);
    EXPECT_EQ(skin->vpos.GetValue(), kNoPosition);
    EXPECT_EQ(skin->show.GetValue(), 0.0);
    EXPECT_EQ(skin->slot.loaded.GetValue(), 0.0);
    EXPECT_EQ(skin->slot.error.GetValue(), 0.0);
    EXPECT_EQ(skin->Name(), "No Plug-in");
    EXPECT_EQ(skin->slot.Text(skin->slot.name), "");
    for (const auto& component : skin->colour)
    {
        EXPECT_EQ(component.GetValue(), 0.25) << "the colour returns to its default";
    }
}

TEST_F(SlotEditor, TheShowEditorParameterOpensAndHidesAndClosingTheWindowResetsIt)
{
    ConnectSlot();
    CEditedValue edited;
    skin->Set(*edited.value);
    // The plug-in is in the slot, but no window object is created until the parameter asks for
    // one.
    EXPECT_EQ(action->GetEditorWindow(), nullptr) << "nothing opens while the parameter is 0";
    CEditorSkin::Write(skin->show, 1.0);
    Settle();
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsVisible());
    EXPECT_EQ(edited.plugin->editor.opens, 1);

    // Hiding takes effect at once and keeps the window object, whereas showing needs Settle again.
    CEditorSkin::Write(skin->show, 0.0);
    EXPECT_FALSE(window->IsVisible());
    CEditorSkin::Write(skin->show, 1.0);
    Settle();
    ASSERT_TRUE(window->IsVisible());

    // The user closes it: the parameter goes to 0 and nothing reopens.
    const int opens = edited.plugin->editor.opens;
    // The same command the title bar's close button sends, so the window's own closing path runs.
    wl::SendMessage(window->GetNativeHandle(), wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
    Settle();
    EXPECT_EQ(skin->show.GetValue(), 0.0);
    EXPECT_EQ(edited.plugin->editor.opens, opens);
    EXPECT_EQ(action->GetEditorWindow(), window) << "the window object stays for the next showing";
}

TEST_F(SlotEditor, WithoutShowEditorParameterTheEditorShowsAgainWhenAlive)
{
    // An empty name leaves the slot without a show-editor parameter, so it has to remember by
    // itself that the editor is wanted.
    ConnectSlot({{"plugin_show_editor_param_id", ""}});
    skin->slot.alive.SetValue(0.0);
    CEditedValue edited;
    skin->Set(*edited.value);
    // The toggle is remembered although nothing may be shown yet: the window is created hidden,
    // and IsEditorShown stays false until the slot is alive.
    action->ToggleEditor();
    Settle();
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(action->IsEditorShown());
    skin->slot.alive.SetValue(1.0);
    Settle();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->IsEditorOpen());
    EXPECT_TRUE(action->IsEditorShown());
}

TEST_F(SlotEditor, WhileNotAliveTheEditorStaysHiddenAndShowsWhenAliveAgain)
{
    ConnectSlot();
    // Not alive from the start, so the window is created hidden. The stored left edge of 300 must
    // still apply when it appears later.
    skin->slot.alive.SetValue(0.0);
    skin->hpos.SetValue(300);
    skin->vpos.SetValue(200);
    CEditedValue edited;
    CEditorSkin::Write(skin->show, 1.0);
    skin->Set(*edited.value);
    Settle();
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    // No new request to show is made here. The parameter is still 1, and becoming alive is enough.
    skin->slot.alive.SetValue(1.0);
    Settle();
    EXPECT_TRUE(window->IsVisible());
    ASSERT_NE(window->GetNativeHandle(), nullptr);
    EXPECT_EQ(RectOf(window->GetNativeHandle()).left, 300);
}

TEST_F(SlotEditor, ASetPluginThatDoesNotRunReadsMissingAndMoreInfoExplainsIt)
{
    ConnectSlot();
    skin->slot.bypass.SetValue(1.0);
    // No instance is attached, so the slot holds a value but has no plug-in to run.
    CBuiltInPluginPropertyValue missing;
    wl::headless::SpyRecorder spy;
    skin->Set(missing);
    EXPECT_EQ(skin->Name(), "Plug-In Missing!");
    EXPECT_EQ(skin->slot.error.GetValue(), 1.0);
    EXPECT_EQ(skin->slot.loaded.GetValue(), 0.0);
    // Bypass was switched on above, so this shows that the slot resets it.
    EXPECT_EQ(skin->slot.bypass.GetValue(), 0.0) << "a plug-in that does not run is not bypassed";
    // The recorder counts boxes by their title when they are created. Setting the value must not
    // open one: the explanation waits until the user asks for the editor.
    EXPECT_EQ(spy.Count("Error Loading " + std::string(missing.GetPluginName().GetCString()), wl::WM_CREATE),
              0);

    // Has to be queued before ToggleEditor, which opens the modal box and returns only after it is
    // answered.
    wl::headless::AutoAnswerMessageBox(wl::IDOK);
    action->ToggleEditor();
    EXPECT_EQ(spy.Count("Error Loading " + std::string(missing.GetPluginName().GetCString()), wl::WM_CREATE),
              1);
    EXPECT_EQ(action->GetEditorWindow(), nullptr);
    EXPECT_EQ(skin->show.GetValue(), 0.0) << "no editor is shown for a plug-in that does not run";
}

TEST_F(SlotEditor, CenterEditorShowsAHiddenEditorAndCentresIt)
{
    ConnectSlot();
    // A stored position of 10, 10 would put the window in the corner, so a centred one shows that
    // the command overrides it.
    skin->hpos.SetValue(10);
    skin->vpos.SetValue(10);
    CEditedValue edited;
    skin->Set(*edited.value);
    action->CenterEditorWindow();
    Settle();
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(skin->show.GetValue(), 1.0);
    const wl::RECT rect = RectOf(window->GetNativeHandle());
    const wl::RECT owner = RectOf(host);
    EXPECT_EQ((rect.left + rect.right) / 2, (owner.left + owner.right) / 2);
    // Centring on command writes the position, unlike the centring of a window that has none
    // stored, which leaves the parameters alone.
    EXPECT_EQ(skin->hpos.GetValue(), rect.left) << "the centred position is stored";
}

TEST_F(SlotEditor, TheRoutingWindowRebuildsThePluginOnlyForAnAcceptedChange)
{
    // Done before the slot is connected, since an accepted change has to create the plug-in anew.
    RegisterFakePlugin();
    constexpr wl::UINT kInside = wl::WM_APP + 31;
    std::function<void(wl::HWND)> inside;
    SetProcedure(
        [&inside](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            if (message == kInside)
            {
                // The routing window is the active one while its modal loop runs, which is how the
                // step gets its handle.
                inside(wl::GetActiveWindow());
                return 0;
            }
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    ConnectSlot();
    skin->slot.name.SetValue("Lead");
    struct Case
    {
        const char* what;
        std::function<void(wl::HWND)> inside;
        bool rebuilt;
    };
    // The accepted change comes last because it leaves the value at one input, while the first two
    // cases expect the automatic count, -1.
    const Case cases[] = {
        {"Ok without change", [](wl::HWND window) { PressButton(window, "Ok"); }, false},
        {"Cancel after a change",
         [](wl::HWND window)
         {
             ChooseOneInput(window);
             PressButton(window, "Cancel");
         },
         false},
        {"Ok after a change",
         [](wl::HWND window)
         {
             ChooseOneInput(window);
             PressButton(window, "Ok");
         },
         true},
    };
    for (const Case& c : cases)
    {
        // Read anew in each round, as the comparison below recognises a rebuilt plug-in by its
        // different pointer.
        Plugin::IAudioPlugin* before = action->GetRunningPlugin();
        ASSERT_NE(before, nullptr);
        std::string title;
        inside = [&](wl::HWND window)
        {
            title = TitleOf(window);
            c.inside(window);
        };
        // Posted to the skin's host window before the call, which returns only once the routing
        // window has closed.
        wl::PostMessage(host, kInside, 0, 0);
        action->ShowAudioIOWindow();
        EXPECT_EQ(title, "Lead Audio I/O") << c.what;
        EXPECT_EQ(action->GetRunningPlugin() != before, c.rebuilt) << c.what;
        const auto* value = static_cast<const IAudioPluginPropertyValue*>(
            skin->slot.plugin.GetValue().GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id));
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->GetIOMap().GetInputsCount(), c.rebuilt ? 1 : -1) << c.what;
        // The plug-in must count as loaded again after a rebuild, just as it does when nothing
        // changed.
        EXPECT_EQ(skin->slot.loaded.GetValue(), 1.0) << c.what;
    }
}

TEST_F(SlotEditor, APluginWithoutEditorShowsTheSkinBasedEditor)
{
    // The process number in the name keeps test processes running at the same time from using the
    // same file.
    const std::filesystem::path skinFile =
        std::filesystem::temp_directory_path() / ("generic-editor-" + std::to_string(::getpid()) + ".xml");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the slot reads it.
    std::ofstream(skinFile) << "<SKIN width=\"240\" height=\"120\" background_color=\"#102030\"/>";
    ConnectSlot({{"generic_editor_skin_path", skinFile.string()}});
    CEditorSkin::Write(skin->show, 1.0);
    CSlotPlugin plain(2);
    skin->Set(*plain.value);
    Settle();
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetEditor(), nullptr) << "the plug-in has none of its own";
    EXPECT_TRUE(window->IsEditorOpen());
    ASSERT_NE(window->GetNativeHandle(), nullptr);
    wl::RECT client{};
    wl::GetClientRect(window->GetNativeHandle(), &client);
    // The window's client area takes the size given in the skin file, 240 by 120.
    EXPECT_EQ(client.right - client.left, 240);
    EXPECT_EQ(client.bottom - client.top, 120);

    // Replaced by a plug-in with its own editor: that one is shown instead.
    CEditedValue edited;
    skin->Set(*edited.value);
    Settle();
    // The window stays and swaps the skin-based editor for the plug-in's own, which takes
    // precedence.
    EXPECT_EQ(window->GetEditor(), &edited.plugin->editor);
    // The slot is dropped before the skin file it was given is deleted.
    action.reset();
    std::filesystem::remove(skinFile);
}

TEST_F(SlotEditor, RenameEditsTheCustomNameInADialogAndTheNameAndTitleFollow)
{
    constexpr wl::UINT kInside = wl::WM_APP + 32;
    SetProcedure(
        [](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            if (message == kInside)
            {
                // Typed keys go to the control with the focus, which is the dialog's text field by
                // the time the posted message is handled. Return then confirms the dialog.
                wl::headless::TypeText("Lead");
                wl::headless::Key(wl::VK_RETURN, true, "\r");
                wl::headless::Key(wl::VK_RETURN, false);
                return 0;
            }
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    ConnectSlot();
    CEditedValue edited("Delay");
    ShowEdited(edited);
    // RenamePlugin waits for its modal dialog, so the message that types the name is queued first.
    wl::PostMessage(host, kInside, 0, 0);
    action->RenamePlugin();
    EXPECT_EQ(skin->slot.Text(skin->slot.name), "Lead");
    EXPECT_EQ(skin->Name(), "Lead");
    ASSERT_NE(action->GetEditorWindow(), nullptr);
    // The editor window was already open, so the title has to be renewed in place without showing
    // it again.
    EXPECT_EQ(TitleOf(action->GetEditorWindow()->GetNativeHandle()), "FX: Lead / Delay");
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing::SlotEditorTests
