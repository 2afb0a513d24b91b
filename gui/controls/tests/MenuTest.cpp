/*
 * Drives popup menus and sub-menus through the headless window system and checks their captions,
 * shortcuts, notifications and lifetimes. Tests that make a choice go through Track, which posts a
 * message to the top-level window and then opens the menu, so that the step runs inside the menu's
 * loop and feeds it keys or clicks. Actions and selection listeners write to one shared log, whose
 * order shows what ran first. The bool given when an action or sub-menu is added says whether the
 * menu takes it over; tests that pass false keep the object themselves. Shortcut tests install an
 * accelerator table and must uninstall it before it dies.
 */
#include "windowing/controls/Menu.h"
#include "datamodel/objects/CAction.h"
#include "gui/CAcceleratorTable.h"
#include "gui/CWidgetAdapter.h"
#include "gui/controls/CMenu.h"
#include "gui/controls/CPopupMenu.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using DataModel::Objects::CAction;
using Testing::CFunctionCommand;

// Appends a word to a log when executed.
class CLogCommand : public Core::ICommand
{
public:
    CLogCommand(std::vector<std::string>& log, const char* word) : m_log(log), m_word(word) {}
    void Execute() override { m_log.emplace_back(m_word); }

private:
    std::vector<std::string>& m_log;
    const char* m_word;
};

// The result is a raw pointer without an owner. Callers either give it to AddCommandItem with
// true, or hold it in a unique_ptr and pass false.
CAction* NewAction(const char* name, std::function<void()> run)
{
    auto* const action = new CAction(new CFunctionCommand(std::move(run)), true);
    action->GetActionInfo().SetName(name);
    return action;
}

// Reads the caption back from the native menu rather than from the menu object. The 1 passed to
// GetMenuItemInfo makes index a position instead of a command id.
std::string Caption(IMenu& menu, int index)
{
    // Zeroed first, so that a call that fails to fill it yields an empty string.
    char text[256] = {};
    wl::MENUITEMINFO info;
    info.fMask = wl::MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof(text);
    wl::GetMenuItemInfo(menu.GetNativeHandle(), static_cast<wl::UINT>(index), 1, &info);
    return text;
}

bool IsGrayed(IMenu& menu, int index)
{
    wl::MENUITEMINFO info;
    info.fMask = wl::MIIM_STATE;
    wl::GetMenuItemInfo(menu.GetNativeHandle(), static_cast<wl::UINT>(index), 1, &info);
    // MFS_GRAYED has more than one bit set in Win32, so the whole mask is compared instead of
    // testing for non-zero.
    return (info.fState & wl::MFS_GRAYED) == wl::MFS_GRAYED;
}

class Menus : public Testing::GuiTest
{
protected:
    static constexpr wl::UINT kDuringMenu = wl::WM_APP + 9;

    void SetUp() override
    {
        GuiTest::SetUp();
        top = CreateTopLevel(100, 100);
        owner = CWidgetAdapter::GetOrCreate(top);
    }

    // Shows the menu for the owner; the step runs inside the menu's loop.
    int Track(CPopupMenu& menu, const std::function<void()>& step)
    {
        // The handler holds step by reference, so the posted message has to be handled before
        // Track returns.
        SetProcedure(
            [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == top && message == kDuringMenu)
                {
                    step();
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
        // Posted, not sent: sending would run the step at once, before the menu is open. The
        // message waits in the queue until the loop inside TrackForWidget fetches it.
        wl::PostMessage(top, kDuringMenu, 0, 0);
        return menu.TrackForWidget(owner, Core::C2DPoint(400, 300));
    }

    static void Press(wl::UINT key, const std::string& text = std::string())
    {
        wl::headless::Key(key, true, text);
        wl::headless::Key(key, false);
    }

    static void Keys(std::initializer_list<wl::UINT> keys)
    {
        for (const wl::UINT key : keys)
        {
            // Return is the one key here that also carries a character.
            Press(key, key == wl::VK_RETURN ? "\r" : "");
        }
    }

    wl::HWND top = nullptr;
    IWidget* owner = nullptr;
    std::vector<std::string> log;
};

// A single ampersand in a native menu caption marks the next letter as a mnemonic, so the menu has
// to double it. Each Add call returns the position of the new item, and the separator takes one
// too, which puts the sub-menu at 4.
TEST_F(Menus, CaptionsShowAmpersandsLiterally)
{
    CPopupMenu menu;
    EXPECT_STREQ(menu.GetName(), "");
    EXPECT_EQ(menu.AddTextItem("Save & Load", nullptr), 0);
    EXPECT_EQ(menu.AddTextItem("Copy", "c"), 1);
    EXPECT_EQ(menu.AddCommandItem(NewAction("R&D", [] {}), true, ""), 2);
    EXPECT_EQ(menu.AddSeparator(), 3);
    auto* const sub = new CMenu("Sub & more");
    EXPECT_STREQ(sub->GetName(), "Sub & more");
    EXPECT_EQ(menu.AddSubMenu(sub, true), 4);
    EXPECT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(Caption(menu, 0), "Save && Load");
    EXPECT_EQ(Caption(menu, 1), "Copy\tCtrl+c");
    EXPECT_EQ(Caption(menu, 2), "R&&D");
    EXPECT_EQ(Caption(menu, 4), "Sub && more");
}

// A command item gets its shortcut text only if a table is installed when it is added; installing
// one later does not change item 0.
TEST_F(Menus, ShortcutsAreShownOnlyWhenTheAcceleratorTableTookThem)
{
    CPopupMenu menu;
    EXPECT_EQ(menu.AddCommandItem(NewAction("Save", [] {}), true, "s"), 0);
    CAcceleratorTable table;
    SetWindowAcceleratorTable(&table);
    menu.AddCommandItem(NewAction("Save", [] {}), true, "s");
    // "Shift" contains no letter, yet the caption shows Ctrl+Shift+S, the same key as the Save
    // item added just before.
    menu.AddCommandItem(NewAction("Save As", [] {}), true, "Shift");
    menu.AddCommandItem(NewAction("Revert", [] {}), true, "");
    menu.AddCommandItem(NewAction("Next", [] {}), true, "1");
    EXPECT_EQ(Caption(menu, 0), "Save") << "no table installed";
    EXPECT_EQ(Caption(menu, 1), "Save\tCtrl+S");
    EXPECT_EQ(Caption(menu, 2), "Save As\tCtrl+Shift+S");
    EXPECT_EQ(Caption(menu, 3), "Revert");
    EXPECT_EQ(Caption(menu, 4), "Next\tCtrl+1");
    Core::ICommand* const none = nullptr;
    // Ids are given out in order from 16200: "s" takes 16200, "Shift" 16201 and "1" 16202. The
    // empty shortcut uses none, so the next free id is 16203.
    EXPECT_EQ(table.AddAccelerator('x', none), 16203) << "nothing registered for an empty shortcut";
    // The table is declared after the menu and so is destroyed first. Uninstalling it here keeps a
    // dead table from being the installed one while the menu is torn down.
    SetWindowAcceleratorTable(nullptr);
}

// Ids follow the order of adding across menus: A has 16200, B 16201 and C 16202. Releasing one
// must leave the other numbers as they are, because ExecuteAccelerator looks them up by id.
TEST_F(Menus, RemovedItemsGiveUpTheirShortcutsAndTheOthersKeepTheirs)
{
    CAcceleratorTable table;
    SetWindowAcceleratorTable(&table);
    {
        CPopupMenu first;
        CMenu sub("Sub");
        CPopupMenu second;
        first.AddCommandItem(NewAction("A", [this] { log.emplace_back("a"); }), true, "a");
        second.AddCommandItem(NewAction("B", [this] { log.emplace_back("b"); }), true, "b");
        sub.AddCommandItem(NewAction("C", [this] { log.emplace_back("c"); }), true, "c");
        // Added with false because sub lives on the stack; second must not delete it.
        second.AddSubMenu(&sub, false);
        first.RemoveAllItems(true);
        EXPECT_FALSE(table.ExecuteAccelerator(16200));
        EXPECT_TRUE(table.ExecuteAccelerator(16201));
        EXPECT_TRUE(table.ExecuteAccelerator(16202));
        EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
        second.RemoveAllItems(false);
        EXPECT_FALSE(table.ExecuteAccelerator(16201));
        EXPECT_TRUE(table.ExecuteAccelerator(16202)) << "the sub-menu keeps its items";
    }
    EXPECT_EQ(table.GetNativeTable(), nullptr) << "destroying the menus released the rest";
    SetWindowAcceleratorTable(nullptr);
}

// The action runs first, then the listeners of the menu that holds the item, then those of its
// parent.
TEST_F(Menus, AChoiceRunsItsActionThenNotifiesItsMenuAndTheParents)
{
    CPopupMenu menu;
    CLogCommand menuSelected(log, "menu");
    CLogCommand subSelected(log, "sub");
    menu.GetItemSelectedEvent().AddListener(&menuSelected);
    menu.AddCommandItem(NewAction("A", [this] { log.emplace_back("a"); }), true, "");
    auto* const sub = new CMenu("Sub");
    sub->GetItemSelectedEvent().AddListener(&subSelected);
    sub->AddTextItem("S0", "");
    sub->AddCommandItem(NewAction("S1", [this] { log.emplace_back("s1"); }), true, "");
    menu.AddSubMenu(sub, true);

    // The first Down highlights A and the second Sub; Right opens the sub-menu on S0, Down moves
    // to S1 and Return takes it. The result 1 is the position within the sub-menu, not within the
    // outer menu.
    EXPECT_EQ(Track(menu,
                    [] {
                        Keys({wl::VK_DOWN, wl::VK_DOWN, wl::VK_RIGHT, wl::VK_DOWN, wl::VK_RETURN});
                    }),
              1);
    EXPECT_EQ(log, (std::vector<std::string>{"s1", "sub", "menu"}));
    log.clear();
    EXPECT_EQ(Track(menu, [] { Keys({wl::VK_DOWN, wl::VK_RETURN}); }), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "menu"}));
    log.clear();
    // Position 0 is S0 in the sub-menu here, while the same 0 meant A in the call before; the log
    // tells the two apart.
    EXPECT_EQ(Track(menu, [] { Keys({wl::VK_DOWN, wl::VK_DOWN, wl::VK_RIGHT, wl::VK_RETURN}); }), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"sub", "menu"})) << "a text item runs nothing";
}

// Track returns -1 when nothing is chosen, which cannot be mistaken for a position. Escape is
// pressed with an item already highlighted, to show that a highlight alone runs nothing.
TEST_F(Menus, EscapeOrAClickOutsideChoosesNothing)
{
    CPopupMenu menu;
    CLogCommand menuSelected(log, "menu");
    menu.GetItemSelectedEvent().AddListener(&menuSelected);
    menu.AddCommandItem(NewAction("A", [this] { log.emplace_back("a"); }), true, "");
    const struct
    {
        const char* what;
        std::function<void()> step;
    } cases[] = {{"Escape",
                  [] {
                      Keys({wl::VK_DOWN, wl::VK_ESCAPE});
                  }},
                 {"click outside", []
                  {
                      // The menu opens at (400, 300), so this point lies well away from it.
                      wl::headless::MoveTo(wl::POINT{5, 5});
                      wl::headless::Click();
                  }}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Track(menu, c.step), -1) << c.what;
        EXPECT_TRUE(log.empty()) << c.what;
    }
}

TEST_F(Menus, ItemsFollowTheirActionsUntilDisconnected)
{
    CPopupMenu menu;
    // The actions are declared after the menu and so die before it. By then each item has been
    // disconnected from its action.
    std::unique_ptr<CAction> action(NewAction("A", [] {}));
    std::unique_ptr<CAction> subAction(NewAction("B", [] {}));
    action->SetEnabled(false);
    menu.AddCommandItem(action.get(), false, "");
    auto* const sub = new CMenu("Sub");
    sub->AddCommandItem(subAction.get(), false, "");
    menu.AddSubMenu(sub, true);
    EXPECT_TRUE(IsGrayed(menu, 0)) << "greyed when added disabled";
    action->SetEnabled(true);
    EXPECT_FALSE(IsGrayed(menu, 0));
    subAction->SetEnabled(false);
    EXPECT_TRUE(IsGrayed(*sub, 0));

    // With false only the menu's own items let go of their actions; the item in the sub-menu
    // follows its action until the call with true.
    menu.DisconnectItems(false);
    action->SetEnabled(false);
    EXPECT_FALSE(IsGrayed(menu, 0));
    subAction->SetEnabled(true);
    EXPECT_FALSE(IsGrayed(*sub, 0)) << "the sub-menu stays connected";
    menu.DisconnectItems(true);
    subAction->SetEnabled(false);
    EXPECT_FALSE(IsGrayed(*sub, 0));
    int runs = 0;
    std::unique_ptr<CAction> counted(NewAction("C", [&runs] { ++runs; }));
    menu.AddCommandItem(counted.get(), false, "");
    menu.DisconnectItems(false);
    // The items are A, Sub and C, so three Downs reach position 2. The choice is still reported
    // although the action no longer runs.
    EXPECT_EQ(Track(menu, [] { Keys({wl::VK_DOWN, wl::VK_DOWN, wl::VK_DOWN, wl::VK_RETURN}); }), 2);
    EXPECT_EQ(runs, 0) << "a disconnected item runs nothing";

    EXPECT_NE(menu.SetItemChecked(0, true), 0);
    EXPECT_NE(menu.SetItemEnabled(0, false), 0);
    EXPECT_TRUE(IsGrayed(menu, 0));
    // The menu has three items, so position 7 does not exist and the call reports 0, where a valid
    // position gives non-zero.
    EXPECT_EQ(menu.SetItemEnabled(7, false), 0);
}

// The sub-menu is a stack object added with false, so it survives both removals and its item count
// can be read afterwards.
TEST_F(Menus, RemovingAllItemsEmptiesSubMenusOnlyWhenRecursive)
{
    CPopupMenu menu;
    CMenu sub("Sub");
    sub.AddTextItem("S", "");
    menu.AddCommandItem(NewAction("A", [] {}), true, "");
    menu.AddSeparator();
    menu.AddSubMenu(&sub, false);
    menu.RemoveAllItems(false);
    EXPECT_EQ(menu.GetItemCount(), 0);
    EXPECT_EQ(sub.GetItemCount(), 1);
    menu.AddSubMenu(&sub, false);
    menu.RemoveAllItems(true);
    EXPECT_EQ(sub.GetItemCount(), 0);
    // Positions start again from 0 once the menu is empty.
    EXPECT_EQ(menu.AddTextItem("again", ""), 0);
}

// The action runs before the notifications, so whatever it destroys is gone when the menu wants to
// notify. Track must still return the chosen position, and only a menu that still exists may call
// its listeners.
TEST_F(Menus, AnActionMayEmptyOrDestroyItsOwnMenu)
{
    auto menu = std::make_unique<CPopupMenu>();
    CLogCommand menuSelected(log, "menu");
    menu->GetItemSelectedEvent().AddListener(&menuSelected);
    CPopupMenu* const raw = menu.get();
    // This removes the very item whose action is running.
    menu->AddCommandItem(NewAction("Clear", [&] { raw->RemoveAllItems(true); }), true, "");
    menu->AddTextItem("Other", "");
    EXPECT_EQ(Track(*menu, [] { Keys({wl::VK_DOWN, wl::VK_RETURN}); }), 0);
    EXPECT_EQ(menu->GetItemCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"menu"})) << "the menu still exists";

    log.clear();
    auto* const sub = new CMenu("Sub");
    CLogCommand subSelected(log, "sub");
    sub->GetItemSelectedEvent().AddListener(&subSelected);
    // The sub-menu was handed over with true, so destroying the outer menu from here also destroys
    // the sub-menu that holds the running action.
    sub->AddCommandItem(NewAction("Close", [&] { menu.reset(); }), true, "");
    menu->AddSubMenu(sub, true);
    EXPECT_EQ(Track(*menu, [] { Keys({wl::VK_DOWN, wl::VK_RIGHT, wl::VK_RETURN}); }), 0);
    EXPECT_EQ(menu, nullptr);
    EXPECT_TRUE(log.empty()) << "neither the destroyed menu nor its destroyed sub-menu notifies";
}
} // namespace
} // namespace Orvik::GUI
