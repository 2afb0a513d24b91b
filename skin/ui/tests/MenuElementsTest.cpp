/*
 * Loads skins with popup menus, menu items and file menus, then compares the resulting native
 * menus as text and checks the log, the published objects and the actions run. The fixture wraps
 * the start handler of POPUP_MENU to collect menu pointers, which Describe later reads through
 * their native handles. Fake creators stand in for GUI actions and directory scans and record what
 * the elements ask for. LoadMenus empties the skin's data, the collected menus and the log
 * together, so these show the latest load, while the creators' records pile up. MenuPopupTest
 * moves the factory onto a widget in a real window, where a popup can run its loop and receive
 * keys.
 */
#include "skin/ui/tests/FakeDirectoryMenuBuilder.h"
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/ui/CMenuBuildState.h"
#include "skin/ui/CMenuItemConnect.h"

#include "datamodel/objects/IConstAction.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetAdapter.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "windowing/controls/Menu.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
using ::testing::ElementsAre;

// The menu's items as text: "label", "[x] label" when checked, "-" for a
// separator, "title>(...)" for a submenu.
std::string Describe(wl::HMENU menu)
{
    std::string text;
    const int count = wl::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        // Zeroed for each item, so an item that has no text gives an empty label and not the
        // previous one's.
        char caption[256] = {};
        wl::MENUITEMINFO info;
        // The mask asks for the label, state, submenu and type, which are the fields read below;
        // cch tells the call how much room caption has.
        info.fMask = wl::MIIM_STRING | wl::MIIM_STATE | wl::MIIM_SUBMENU | wl::MIIM_FTYPE;
        info.dwTypeData = caption;
        info.cch = sizeof(caption);
        // The third argument makes i a position in the menu and not a command id.
        wl::GetMenuItemInfo(menu, static_cast<wl::UINT>(i), 1, &info);
        if (!text.empty())
            text += ",";
        if ((info.fType & wl::MFT_SEPARATOR) != 0)
        {
            text += "-";
            // A separator has no label, mark or submenu to print; its comma was already added
            // above.
            continue;
        }
        if ((info.fState & wl::MFS_CHECKED) != 0)
            text += "[x] ";
        text += caption;
        // The submenu goes through the same function, so deeper levels nest in the text, as in
        // "A>(B>(C))".
        if (info.hSubMenu != nullptr)
            text += ">(" + Describe(info.hSubMenu) + ")";
    }
    return text;
}
} // namespace

class MenuElementsTest : public SkinUIFactoryTest
{
public:
    void SetUp() override
    {
        // The base class has to run first, since KeepPopupMenus changes the handler of the factory
        // it sets up.
        SkinUIFactoryTest::SetUp();
        KeepPopupMenus();
    }
    // Keeps the menu of each POPUP_MENU for the test to read.
    void KeepPopupMenus()
    {
        CSkinUIElementsHandler& handler = factory->GetElementsHandler();
        // The row's start handler is copied into the lambda before SetParseHandlers runs, so the
        // wrapper calls the earlier handler whatever happens to the row. The end handler is passed
        // on unchanged.
        const CSkinUITagTable::Row* row = handler.GetTagTable().Find("POPUP_MENU");
        handler.GetTagTable().SetParseHandlers(
            "POPUP_MENU",
            [this, start = row->start](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
            {
                // The wrapped handler must run before the menu state is asked, because the popup
                // is put there while its element starts. If the state holds no popup, nothing is
                // recorded and the result is still passed on.
                const bool result = start(h, attributes);
                if (GUI::IMenu* menu = h.GetMenuState().GetPopupMenu())
                    popups.push_back(menu);
                return result;
            },
            row->end);
        // Comes after the table change, so that registration sees the wrapped handler.
        handler.RegisterElementHandlers();
    }
    bool LoadMenus(const std::string& elements)
    {
        // Goes through skin and not host, because MenuPopupTest points skin at its own widget. The
        // old pointers in popups are dropped along with the data they came from.
        skin->data.Clear();
        popups.clear();
        log.entries.clear();
        // These objects come before the elements under test, which may refer to them: "on" is an
        // integer parameter up to 1, and the two actions carry the names that show up as menu
        // labels.
        return Load("<SKIN><PARAM id=\"on\" max=\"1\" type=\"integer\"/>"
                    "<ACTION id=\"copy\" type=\"CopyObject\" name=\"Copy it\"/>"
                    "<ACTION id=\"paste\" type=\"PasteObject\" name=\"Paste it\"/>" +
                    elements + "</SKIN>");
    }
    std::string Popup(std::size_t index = 0)
    {
        // A popup that was not built gives "(none)", so a comparison fails with readable text and
        // the index stays inside the vector.
        return index < popups.size() ? Describe(popups[index]->GetNativeHandle()) : "(none)";
    }
    IAppObjectsDictionary& Objects() { return *skin->data.GetModel().GetObjectsDictionary(); }
    CFakeGUIAction* LastAction(GUIActions::GUIActionKind kind)
    {
        // Requests from earlier loads stay in the list, so the search runs from the newest back.
        // The result is null if no action of that kind was requested.
        for (auto request = creator.requests.rbegin(); request != creator.requests.rend(); ++request)
        {
            if (request->kind == kind)
                return request->action;
        }
        return nullptr;
    }

    CFakeGUIActionCreator creator;
    // Declared after creator, whose address it takes, and therefore destroyed before it; the
    // builders and installedBuilders below follow the same order.
    CInstalledActionCreator installedActions{&creator};
    CFakeDirectoryMenuBuilderCreator builders;
    TInstalled<IDirectoryMenuBuilderCreator, &SetDirectoryMenuBuilderCreator> installedBuilders{&builders};
    // Plain pointers to menus of the loaded skin, valid for reading until its data is cleared.
    std::vector<GUI::IMenu*> popups;
    CFakeSkinWidget* skin = &host;
};

TEST_F(MenuElementsTest, ItemsNestedThreeDeepGiveTwoLevelsOfSubmenus)
{
    ASSERT_TRUE(LoadMenus("<POPUP_MENU id=\"m\">"
                          "<MENU_ITEM name=\"A\" action_id=\"copy\">"
                          "<MENU_ITEM name=\"B\"><MENU_ITEM name=\"C\" action_id=\"paste\"/>"
                          "<MENU_SEPARATOR/><MENU_ITEM name=\"D\"/></MENU_ITEM>"
                          "</MENU_ITEM><MENU_ITEM name=\"E\" action_id=\"copy\"/></POPUP_MENU>"));
    // "C" has an action, so it shows the action's name, "Paste it", and "E" becomes "Copy it" in
    // the same way. "A" also has an action, but its children turn it into a submenu that keeps its
    // own name. "B" and "D" have no action and keep theirs.
    EXPECT_EQ(Popup(), "A>(B>(Paste it,-,D)),Copy it");
}

TEST_F(MenuElementsTest, AnUnknownActionGivesAPlaceholderAndFailsTheLink)
{
    EXPECT_FALSE(LoadMenus("<POPUP_MENU><MENU_ITEM name=\"X\" action_id=\"nothing\"/></POPUP_MENU>"));
    // The placeholder text takes the place of the item's own name "X", and the item is built
    // although the load fails.
    EXPECT_EQ(Popup(), "Action Not Found");
    EXPECT_TRUE(
        log.Has(Core::IMessageLog::ErrorLevel, "nothing: Unknown identifier (object does not exist)."));
}

TEST_F(MenuElementsTest, CheckMarksFollowTheParameter)
{
    // "late" is declared between the popups with a default of 1, so "Z" is checked from the start.
    // "on" has no default and reads as unchecked. "Y" names no parameter and stays without a mark
    // throughout.
    ASSERT_TRUE(LoadMenus("<POPUP_MENU><MENU_ITEM name=\"X\" checked_param_id=\"on\"/>"
                          "<MENU_ITEM name=\"Y\"/></POPUP_MENU><PARAM id=\"late\" default=\"1\" max=\"1\"/>"
                          "<POPUP_MENU><MENU_ITEM name=\"Z\" checked_param_id=\"late\"/></POPUP_MENU>"));
    EXPECT_EQ(Popup(0), "X,Y");
    EXPECT_EQ(Popup(1), "[x] Z");
    DataModel::ICaptureParam* on = Objects().GetParam("on", false);
    ASSERT_NE(on, nullptr);
    on->SetValue(1);
    // The same menu is described again with no reload, so the new value must reach items that are
    // already built.
    EXPECT_EQ(Popup(0), "[x] X,Y");
    on->SetValue(0);
    EXPECT_EQ(Popup(0), "X,Y");
}

TEST_F(MenuElementsTest, AnUnknownCheckedParameterFailsTheLinkButKeepsTheItem)
{
    EXPECT_FALSE(LoadMenus("<POPUP_MENU><MENU_ITEM name=\"X\" checked_param_id=\"missing\"/></POPUP_MENU>"));
    EXPECT_EQ(Popup(), "X");
}

TEST_F(MenuElementsTest, MisplacedElementsAreReportedAndBuildNothing)
{
    const struct
    {
        const char* elements;
        const char* message;
    } rows[] = {
        {"<POPUP_MENU><POPUP_MENU/></POPUP_MENU>", "Cannot instantiate a popup menu within another"},
        {"<MENU_ITEM name=\"X\"><MENU_ITEM name=\"Y\"/></MENU_ITEM>",
         "Cannot instantiate a menu item outside of a menu"},
        {"<MENU_SEPARATOR/>", "Cannot instantiate a menu item outside of a menu"},
    };
    for (const auto& row : rows)
    {
        EXPECT_FALSE(LoadMenus(row.elements)) << row.elements;
        EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, row.message)) << row.elements;
    }
    // The failed inner elements leave the menu state balanced for the next.
    ASSERT_TRUE(LoadMenus("<POPUP_MENU><MENU_ITEM name=\"Q\"/></POPUP_MENU>"));
    EXPECT_EQ(Popup(), "Q");
}

TEST_F(MenuElementsTest, PublishesOnlyWithAnIdAndWhenReferenced)
{
    ASSERT_TRUE(LoadMenus("<POPUP_MENU name=\"Show\"><MENU_ITEM name=\"X\"/></POPUP_MENU>"
                          "<POPUP_MENU id=\"m\" name=\"Show\"><MENU_ITEM name=\"X\"/></POPUP_MENU>"
                          "<INVISIBLE_ACTION_BUTTON action_id=\"m.Popup\"/>"));
    // The button's reference to "m.Popup" is what gets it published; "m.item_selected" has the
    // same id but no element refers to it, so its lookup below gives null.
    DataModel::Objects::IConstAction* popup = Objects().GetAction("m.Popup", false);
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->GetInfo().GetName(), "Show");
    EXPECT_EQ(Objects().GetEventProvider("m.item_selected", false), nullptr);
    // Without a native parent the popup shows nothing and closes its capture.
    const_cast<DataModel::Objects::IConstAction*>(popup)->Execute();
    EXPECT_FALSE(host.data.IsCaptured());
}

TEST_F(MenuElementsTest, AMenuListsAtMostTheBoundOfItems)
{
    // The builder offers 10000 files, so the list has to stop at kMaxItems. The menu's own count
    // and the native count are both compared, which shows that they stay in step.
    builders.files = 10000;
    ASSERT_TRUE(LoadMenus("<FILE_SELECT_MENU id=\"f\" directories=\"x\"/>"));
    ASSERT_EQ(builders.targets.size(), 1u);
    EXPECT_EQ(builders.targets[0]->GetItemCount(), CMenuItemConnect::kMaxItems);
    EXPECT_EQ(wl::GetMenuItemCount(builders.targets[0]->GetNativeHandle()), CMenuItemConnect::kMaxItems);
}

TEST_F(MenuElementsTest, FileMenusPlaceTheirOwnItemsAfterTheFilesUnlessAskedBefore)
{
    const struct
    {
        const char* before;
        const char* menu;
    } rows[] = {
        {"", "f0,f1,Copy it,-,Own"},
        {"show_subitems_before=\"1\"", "f0,f1,Copy it,-,Own"},
        {"show_subitems_before=\"true\"", "Copy it,-,Own,f0,f1"},
    };
    for (const auto& row : rows)
    {
        // The creator keeps its records from one load to the next; without clearing them, the size
        // check and index 0 below would meet the previous row's builder.
        builders.builders.clear();
        builders.targets.clear();
        ASSERT_TRUE(
            LoadMenus(std::string("<POPUP_MENU><MENU_ITEM name=\"top\"/><FILE_SELECT_MENU name=\"Files\" "
                                  "directories=\"d\" ") +
                      row.before +
                      "><MENU_ITEM action_id=\"copy\"/><MENU_SEPARATOR/><MENU_ITEM name=\"Own\"/>"
                      "</FILE_SELECT_MENU></POPUP_MENU>"))
            << row.before;
        ASSERT_EQ(builders.builders.size(), 1u);
        CFakeDirectoryMenuBuilder& builder = *builders.builders[0];
        EXPECT_EQ(builder.configured, "d");
        // The first scan runs before the element's own items are recorded.
        EXPECT_EQ(Popup(), "top,Files>(f0,f1)") << row.before;
        // This second scan has the recorded items at hand and places them after or before f0 and
        // f1.
        builder.Rebuild();
        EXPECT_EQ(Popup(), std::string("top,Files>(") + row.menu + ")") << row.before;
    }
}

TEST_F(MenuElementsTest, FileMenusBindTheirObjectsAndPublishTheirControls)
{
    // The last three elements are there to refer to "f.Refresh", "f.Popup" and
    // "f.selected_file_index", so that the lookups below find them. "on" comes from the text that
    // LoadMenus puts in front.
    ASSERT_TRUE(LoadMenus("<STRING id=\"path\"/><STRING id=\"name\"/>"
                          "<FILE_SELECT_MENU id=\"f\" name=\"Pick\" file_path_string_id=\"path\" "
                          "file_name_string_id=\"name\" root_path_index_param_id=\"on\" scan_on_load=\"0\"/>"
                          "<INVISIBLE_ACTION_BUTTON action_id=\"f.Refresh\"/>"
                          "<INVISIBLE_ACTION_BUTTON action_id=\"f.Popup\"/>"
                          "<PARAM_TEXT param_id=\"f.selected_file_index\"/>"));
    ASSERT_EQ(builders.builders.size(), 1u);
    CFakeDirectoryMenuBuilder& builder = *builders.builders[0];
    // Pointers are compared, so the builder must hold the dictionary's own objects and not copies
    // with equal values.
    EXPECT_EQ(builder.filePath, Objects().GetString("path", false));
    EXPECT_EQ(builder.fileName, Objects().GetString("name", false));
    EXPECT_EQ(builder.rootIndex, Objects().GetParam("on", false));
    DataModel::ICaptureParam* selected = Objects().GetParam("f.selected_file_index", false);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(builder.selectedIndex, selected);
    // With nothing chosen yet the index is -1, which cannot be mistaken for the first file, 0.
    EXPECT_EQ(selected->GetValue(), -1);
    EXPECT_STREQ(selected->GetInfo().GetName(), "Selection");
    EXPECT_STREQ(Objects().GetAction("f.Popup", false)->GetInfo().GetName(), "Pick");
    // "scan_on_load" 0: nothing listed until Refresh runs.
    EXPECT_EQ(builder.rebuilds, 0);
    EXPECT_EQ(builders.targets[0]->GetItemCount(), 0);
    const_cast<DataModel::Objects::IConstAction*>(Objects().GetAction("f.Refresh", false))->Execute();
    EXPECT_EQ(builder.rebuilds, 1);
    EXPECT_EQ(builders.targets[0]->GetItemCount(), 2);
    host.data.Clear();
    // Clearing the skin's data disconnects the builder exactly once.
    EXPECT_EQ(builders.disconnects, 1);
}

TEST_F(MenuElementsTest, AnUnknownBindingFailsTheLinkAndTheBuilderWorksWithout)
{
    EXPECT_FALSE(LoadMenus("<FILE_SELECT_MENU id=\"f\" file_path_string_id=\"nowhere\"/>"));
    ASSERT_EQ(builders.builders.size(), 1u);
    EXPECT_EQ(builders.builders[0]->filePath, nullptr);
    // The binding stays null, yet the scan at load still takes place once.
    EXPECT_EQ(builders.builders[0]->rebuilds, 1);
}

TEST_F(MenuElementsTest, WithoutBuilderAFileMenuListsItsOwnItems)
{
    // Takes away the creator that the fixture installed, so no directory scan is involved and the
    // submenu is filled from the element's children alone.
    SetDirectoryMenuBuilderCreator(nullptr);
    ASSERT_TRUE(LoadMenus("<POPUP_MENU><FILE_SELECT_MENU name=\"Files\"><MENU_ITEM name=\"Own\"/>"
                          "</FILE_SELECT_MENU></POPUP_MENU>"));
    EXPECT_EQ(Popup(), "Files>(Own)");
}

// A skin widget whose root is hosted in a real native widget.
class CHostedSkinWidget : public CFakeSkinWidget
{
public:
    // The base class is constructed first, so its root already exists when the adapter takes its
    // address; on destruction the adapter goes before root.
    CHostedSkinWidget(System::ITimerProvider* timers, System::IThreadInvoker* invoker, Core::IMessageLog* log)
        : CFakeSkinWidget(timers, invoker, log), adapter(&root, false)
    {
    }
    GUI::ICreatableWidget* GetCreatableWidget() override { return &adapter; }

    GUI::CLightWidgetAdapter adapter;
};

// A popup over a real window: the chosen item runs its action, then the
// menu's event fires; a skin unloaded while its menu is open ends cleanly.
class MenuPopupTest : public MenuElementsTest
{
public:
    void SetUp() override
    {
        // The base class builds a factory on the plain host, which this method then replaces. The
        // window must exist before the adapter is created in it, and the hosted widget before the
        // factory that refers to it.
        MenuElementsTest::SetUp();
        top = CreateTopLevel(100, 100);
        hosted = std::make_unique<CHostedSkinWidget>(&timers, &invoker, &log);
        ASSERT_TRUE(hosted->adapter.CreateInWidget(GUI::CWidgetAdapter::GetOrCreate(top)));
        factory = std::make_unique<CSkinUIFactory>(&log, parser, *hosted, nullptr);
        // The new factory has a handler of its own, without the wrapper put on the old one, so it
        // is installed again.
        KeepPopupMenus();
        skin = hosted.get();
    }
    void TearDown() override
    {
        // Taken down in reverse: the factory refers to the hosted widget, and the widget lives in
        // the window, so each goes before what it depends on.
        factory.reset();
        hosted->data.Clear();
        hosted.reset();
        wl::DestroyWindow(top);
        MenuElementsTest::TearDown();
    }
    // Runs the action with the keys pressed inside the menu's loop.
    void RunWithKeys(const char* id, std::vector<wl::UINT> keys, std::function<void()> first = nullptr)
    {
        // A number above WM_APP is free for an application's own messages, so it does not collide
        // with a system message.
        static constexpr wl::UINT kDuringMenu = wl::WM_APP + 11;
        SetProcedure(
            [keys, first](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam,
                          wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message != kDuringMenu)
                    return wl::DefWindowProc(hwnd, message, wParam, lParam);
                // Runs before the keys are sent, while the menu is open; the unload test clears
                // the skin's data at this point.
                if (first)
                    first();
                for (const wl::UINT key : keys)
                {
                    wl::headless::Key(key, true, key == wl::VK_RETURN ? "\r" : "");
                    wl::headless::Key(key, false);
                }
                return 0;
            });
        // The message is posted and not sent, so it waits in the queue until the menu's own loop
        // picks it up. Sending it would deliver the keys before Execute has opened the menu.
        // Execute returns once that loop has ended, so callers can check results straight away.
        wl::PostMessage(top, kDuringMenu, 0, 0);
        const_cast<DataModel::Objects::IConstAction*>(Objects().GetAction(id, false))->Execute();
    }

    wl::HWND top = nullptr;
    std::unique_ptr<CHostedSkinWidget> hosted;
};

TEST_F(MenuPopupTest, TheChosenItemRunsThenTheEventFires)
{
    ASSERT_TRUE(
        LoadMenus("<POPUP_MENU id=\"m\"><MENU_ITEM action_id=\"copy\"/><MENU_ITEM action_id=\"paste\"/>"
                  "</POPUP_MENU><INVISIBLE_ACTION_BUTTON action_id=\"m.Popup\"/>"
                  "<ACTION_TRIGGER event_id=\"m.item_selected\" action_id=\"copy\"/>"));
    std::vector<std::string> order;
    CFakeGUIAction* copy = LastAction(GUIActions::GUIActionKind::CopyObject);
    CFakeGUIAction* paste = LastAction(GUIActions::GUIActionKind::PasteObject);
    ASSERT_TRUE(copy != nullptr && paste != nullptr);
    copy->onRun = [&order] { order.push_back("copy"); };
    paste->onRun = [&order] { order.push_back("paste"); };
    CNotifyCounter begun;
    hosted->data.GetBeginCaptureEvent().Connect(&begun);
    // The first Down selects "Copy it", the second "Paste it", and Return chooses it. The paste
    // action therefore runs first, and the trigger on "m.item_selected" then runs copy, which
    // gives the order paste, copy.
    RunWithKeys("m.Popup", {wl::VK_DOWN, wl::VK_DOWN, wl::VK_RETURN});
    // The counter is a local object, so it is taken off the event before it goes out of scope.
    hosted->data.GetBeginCaptureEvent().RemoveAllOf(&begun);
    EXPECT_THAT(order, ElementsAre("paste", "copy"));
    EXPECT_EQ(begun.count, 1);
    EXPECT_FALSE(hosted->data.IsCaptured());
}

TEST_F(MenuPopupTest, ASkinUnloadedWhileItsMenuIsOpenEndsThePopupCleanly)
{
    ASSERT_TRUE(LoadMenus("<POPUP_MENU id=\"m\"><MENU_ITEM action_id=\"copy\"/></POPUP_MENU>"
                          "<INVISIBLE_ACTION_BUTTON action_id=\"m.Popup\"/>"));
    CFakeGUIAction* copy = LastAction(GUIActions::GUIActionKind::CopyObject);
    ASSERT_NE(copy, nullptr);
    // The count is kept in a local variable and not read from the action, because the skin's data
    // is cleared while the menu is open.
    int runs = 0;
    copy->onRun = [&runs] { ++runs; };
    // By the time Down and Return arrive the skin's data is gone, so the choice must not reach the
    // copy action and runs stays 0.
    RunWithKeys("m.Popup", {wl::VK_DOWN, wl::VK_RETURN}, [this] { hosted->data.Clear(); });
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(hosted->data.IsLoaded());
    EXPECT_FALSE(hosted->data.IsCaptured());
}
} // namespace Orvik::AppEngine::Testing
