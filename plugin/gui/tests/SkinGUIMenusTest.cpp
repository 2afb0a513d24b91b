/*
 * Builds the main, skin and presets menus from real files and connections, reads them back through
 * their native handles and runs chosen entries. MainMenu and PresetsMenu both refill the one menu
 * member, so a handle from an earlier build is dead after the next. A test therefore connects
 * first, builds a menu, and builds it again to see changed check marks or grey states. The derived
 * fixture adds preset files and a choice of channel, layout and plug-in format.
 */
#include "plugin/gui/tests/MenuTestSupport.h"
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "plugin/IPresetsManager.h"
#include "plugin/PluginProductInfo.h"

#include "foundation/serialization/IHistoryManager.h"
#include "gui/controls/CPopupMenu.h"
#include "windowing/core/Messages.h"
#include "windowing/headless/SpyRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using Texts = std::vector<std::string>;

// Counts the undo steps asked for.
class CSkinStepHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    void Redo() override {}
    void Undo() override {}
    // The one member that does anything: each call counts as one undo step, and tests compare the
    // total.
    void SaveState() override { ++saves; }
    void UpdateCurrentState() override {}
    void Clear() override {}
    bool IsRestoring() const override { return false; }
    // One provider serves both events, since neither CanUndo nor CanRedo ever changes its answer
    // here.
    Core::IEventProvider* GetCanRedoChangedEventProvider() override { return &changed; }
    Core::IEventProvider* GetCanUndoChangedEventProvider() override { return &changed; }

    int saves = 0;
    Core::CEventProvider changed;
};
using wl::headless::ScriptedDialogRunner;

// The menus refer to the controller's actions: each goes before the
// controller reconnects or goes.
class SkinGUIMenus : public SkinGUITest
{
protected:
    void TearDown() override
    {
        menu.reset();
        SkinGUITest::TearDown();
    }
    void ConnectTo(CGUIConnections& connections)
    {
        menu.reset();
        gui->Connect(&connections);
    }

    // The plug-in again, so that its factory presets are scanned anew.
    void Rebuild()
    {
        // The old harness is destroyed before the new one is made, so the two never work on the
        // same folders at once. The GUI is left unconnected, and the caller has to connect it
        // again.
        menu.reset();
        gui->Connect(nullptr);
        plugin.reset();
        plugin = std::make_unique<CStateHarness>(roots);
    }

    Texts MainMenu()
    {
        // Destroys the previous menu first, which ends the life of each handle that Top or a
        // submenu lookup gave out for it.
        menu.reset();
        menu = std::make_unique<GUI::CPopupMenu>();
        gui->BuildMainMenu(*menu);
        return MenuTexts(menu->GetNativeHandle());
    }
    Texts PresetsMenu()
    {
        menu.reset();
        menu = std::make_unique<GUI::CPopupMenu>();
        gui->FillPresetsMenu(*menu);
        return MenuTexts(menu->GetNativeHandle());
    }
    // Needs a menu built by MainMenu or PresetsMenu beforehand; the pointer is null until then and
    // again after ConnectTo or Rebuild.
    wl::HMENU Top() const { return menu->GetNativeHandle(); }
    // Builds the whole main menu anew, so the handle shows the present state but lasts only until
    // the next build.
    wl::HMENU SkinMenu()
    {
        MainMenu();
        return SubMenuOf(Top(), "Preset Skin");
    }
    static MenuItem Item(wl::HMENU menu, const std::string& text)
    {
        const int position = MenuPosition(menu, text);
        // MenuPosition answers a negative number for a text that is not there. A default item is
        // returned then, since the cast would turn the negative number into a huge index.
        return position < 0 ? MenuItem{} : MenuItems(menu)[static_cast<std::size_t>(position)];
    }

    // A file that cannot be opened yields an empty string, not an error.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Holds the menu built last and owns the native handles that the tests work with.
    std::unique_ptr<GUI::CPopupMenu> menu;
};

// The fixed end of the presets menu, separators included; expected lists append it to the part
// that depends on the presets and the layout.
const Texts kPresetCommands = {"Load...", "Revert", "Save", "Save As...",           "-",
                               "Copy",    "Paste",  "-",    "Save As User Default", "Clear User Default"};

// Takes the head by value, so it can be extended and returned while the shared tail stays
// unchanged.
Texts Concat(Texts head, const Texts& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(SkinGUIMenus, TheMainMenuListsWhatTheConnectionsAndTheDataFoldersOffer)
{
    // The manual and the legal folder must exist for the rows below, as their menu entries appear
    // only when there is something to open.
    WriteFile(Paths().GetManualFilePath(), "manual");
    std::filesystem::create_directories(Paths().GetLegalFolderPath());
    struct Row
    {
        bool presets;
        bool skins;
        const char* webAddress;
        bool makerProduct;
        Texts expected;
    };
    // "Check for Updates" needs both a web address and the product information. The second row has
    // only the product and the third only the address, so both lose the entry and the separator
    // after it.
    const Row rows[] = {
        {true,
         true,
         "https://example.invalid",
         true,
         {"Presets", "-", "Preset Skin", "-", "Undo", "Redo", "-", "Preset Settings...", "Global Settings...",
          "-", "User Manual", "Check for Updates", "-", "Legal Information", "About"}},
        {false,
         false,
         "",
         true,
         {"Undo", "Redo", "-", "Preset Settings...", "Global Settings...", "-", "User Manual",
          "Legal Information", "About"}},
        {true,
         true,
         "https://example.invalid",
         false,
         {"Presets", "-", "Preset Skin", "-", "Undo", "Redo", "-", "Preset Settings...", "Global Settings...",
          "-", "User Manual", "Legal Information", "About"}},
    };
    for (const Row& row : rows)
    {
        // Each row changes its own copy, so a null manager or a product set for one row does not
        // reach the next.
        CGUIConnections connections(Connections());
        if (!row.presets)
            connections.GetFields().presetsManager = nullptr;
        connections.GetFields().options.guiOption1 = row.skins;
        if (row.makerProduct)
            connections.GetFields().productInfo = &GetPluginProductInfo();
        ConnectTo(connections);
        gui->SetWebAddress(row.webAddress);
        EXPECT_EQ(row.expected, MainMenu()) << row.webAddress << row.presets;
    }
    // With the manual and the legal folder gone, their two entries must vanish from the last menu
    // checked.
    std::filesystem::remove(Paths().GetManualFilePath());
    std::filesystem::remove_all(Paths().GetLegalFolderPath());
    CGUIConnections bare(Connections());
    bare.GetFields().undoHistory = nullptr;
    bare.GetFields().presetsManager = nullptr;
    ConnectTo(bare);
    // The web address of the last row is still set, yet no update entry appears because this copy
    // carries no product information.
    EXPECT_EQ((Texts{"Preset Skin", "-", "-", "Preset Settings...", "Global Settings...", "-", "About"}),
              MainMenu())
        << "the separator after undo and redo stays without them";
}

TEST_F(SkinGUIMenus, PresetSkinListsFactoryAndUserSkinsAndTheGlobalSkinChoices)
{
    // Written out of order and before Connect: the menu must sort the names itself, and the skins
    // have to be on disk when it is filled.
    WriteFile(FactorySkins() + "b.xml", SizedSkin(100, 100));
    WriteFile(FactorySkins() + "a.xml", SizedSkin(100, 100));
    WriteFile(FactorySkins() + "Loud.XML", SizedSkin(100, 100));
    WriteFile(UserSkins() + "solo/only.xml", SizedSkin(100, 100));
    WriteFile(UserSkins() + "pair/one.xml", SizedSkin(100, 100));
    WriteFile(UserSkins() + "pair/two.xml", SizedSkin(100, 100));
    Connect();
    const wl::HMENU skins = SkinMenu();
    ASSERT_NE(nullptr, skins);
    // A folder with one skin becomes a plain entry under the folder's name, and one with two
    // becomes a submenu. Names gain a capital letter, and "Loud.XML" is missing because its
    // extension is in upper case.
    EXPECT_EQ((Texts{"A", "B", "Default", "-", "Pair", "Solo", "-", "Use Global Skin", "Load...", "-",
                     "Save As Global Skin"}),
              MenuTexts(skins));
    EXPECT_EQ((Texts{"One", "Two"}), MenuTexts(SubMenuOf(skins, "Pair")));
    // The preset already follows the global skin here, so the entry is ticked but greyed, and
    // there is nothing to save as global either.
    const MenuItem global = Item(skins, "Use Global Skin");
    EXPECT_TRUE(global.checked);
    EXPECT_TRUE(global.grayed);
    EXPECT_TRUE(Item(skins, "Save As Global Skin").grayed);
    EXPECT_FALSE(Item(skins, "Load...").grayed);
}

TEST_F(SkinGUIMenus, ASkinEntryBecomesThePresetSkinAndGlobalSkinEntriesUndoThat)
{
    const std::string solo = UserSkins() + "solo/only.xml";
    WriteFile(solo, SizedSkin(120, 90));
    CSkinStepHistory history;
    CGUIConnections connections(Connections());
    connections.GetFields().undoHistory = &history;
    ConnectTo(connections);
    Attach();
    history.saves = 0; // the present state, saved as the editor opened
    // The "solo" folder holds a single skin, so its entry loads only.xml directly.
    ChooseMenuItem(SkinMenu(), "Solo");
    EXPECT_EQ(solo, LoadedSkin());
    EXPECT_FALSE(gui->IsUsingDefaultSkin());
    EXPECT_TRUE(gui->IsPresetModified());
    EXPECT_EQ(1, history.saves) << "an undo step was recorded";

    // Built again after the choice, since the earlier menu shows the state from before it.
    const wl::HMENU skins = SkinMenu();
    EXPECT_FALSE(Item(skins, "Use Global Skin").checked);
    EXPECT_FALSE(Item(skins, "Use Global Skin").grayed);
    ChooseMenuItem(skins, "Use Global Skin");
    EXPECT_EQ(FactoryDefault(), LoadedSkin());
    EXPECT_TRUE(gui->IsUsingDefaultSkin());
    EXPECT_EQ(2, history.saves);
    // Called directly because the menu greys this entry while the global skin is in use.
    gui->SaveAsGlobalSkin();
    EXPECT_TRUE(gui->IsPresetModified()) << "saving the global skin as such keeps the edits marked";

    ChooseMenuItem(SkinMenu(), "Solo");
    // The global skin now becomes the one in use, so the preset can follow it again without a
    // visible change: the path moves to the settings and the flag returns to true.
    ChooseMenuItem(SkinMenu(), "Save As Global Skin");
    EXPECT_EQ(solo, LoadedSkin()) << "the skin in use stays";
    EXPECT_TRUE(gui->IsUsingDefaultSkin());
    EXPECT_EQ(solo, std::string(Settings().GetSkinFile().GetCString()));
    EXPECT_TRUE(gui->IsPresetModified());
    // The connections point at the local history, so the menu and the connection must go before
    // the test's locals do.
    menu.reset();
    gui->Connect(nullptr);
}

TEST_F(SkinGUIMenus, ASkinEntryThatFailsToLoadLeavesThePresetUnmodified)
{
    const std::string broken = UserSkins() + "broken.xml";
    // The unclosed element makes the XML malformed, but the file is still listed, because the menu
    // goes by its name and not by its content.
    WriteFile(broken, "<SKIN><UNCLOSED></SKIN>");
    Connect();
    Attach();
    // The failed load leads to one message box and then a file dialog. Both answers are set up
    // beforehand because the menu choice runs through them before it returns.
    chooser->Script({{nullptr, ScriptedDialogRunner::Cancelled(), nullptr}});
    AnswerBoxes(1);
    ChooseMenuItem(SkinMenu(), "Broken");
    EXPECT_EQ(FactoryDefault(), LoadedSkin());
    EXPECT_TRUE(gui->IsUsingDefaultSkin());
    EXPECT_FALSE(gui->IsPresetModified());
}

TEST_F(SkinGUIMenus, LoadPickingASkinMakesItThePresetSkin)
{
    // Lies outside the factory and user skin folders, so no menu entry leads to it and only the
    // dialog can pick it.
    const std::string picked = roots.folder.File("elsewhere/picked.xml");
    WriteFile(picked, SizedSkin(140, 100));
    Connect();
    Attach();
    chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(picked), nullptr}});
    ChooseMenuItem(SkinMenu(), "Load...");
    EXPECT_EQ(picked, LoadedSkin());
    EXPECT_FALSE(gui->IsUsingDefaultSkin());
    EXPECT_TRUE(gui->IsPresetModified());
    const std::vector<std::vector<std::string>> calls = chooser->Recorded();
    ASSERT_EQ(1U, calls.size());
    // Each recorded call is a list of arguments, and the title may be part of one, so all of them
    // are searched for the phrase.
    bool presetTitle = false;
    for (const std::string& argument : calls[0])
        presetTitle = presetTitle || argument.find("Choose skin for current preset") != std::string::npos;
    EXPECT_TRUE(presetTitle);
}

TEST_F(SkinGUIMenus, CancellingLoadAfterAFailedPickRestoresTheSkinInUse)
{
    const std::string broken = roots.folder.File("elsewhere/broken.xml");
    WriteFile(broken, "<SKIN><UNCLOSED></SKIN>");
    Connect();
    Attach();
    // Two dialogs for one command: the first picks the broken file, and after the error box the
    // second is cancelled.
    chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(broken), nullptr},
                     {nullptr, ScriptedDialogRunner::Cancelled(), nullptr}});
    AnswerBoxes(1);
    ChooseMenuItem(SkinMenu(), "Load...");
    EXPECT_EQ(FactoryDefault(), LoadedSkin());
    EXPECT_TRUE(gui->GetSkinWidget().IsLoaded());
    EXPECT_TRUE(gui->IsUsingDefaultSkin());
    EXPECT_FALSE(gui->IsPresetModified());
    int width = 0;
    int height = 0;
    gui->GetSize(width, height);
    // The size is read back as well, to show that the failed skin left no trace in the editor's
    // dimensions.
    EXPECT_EQ(300, width);

    chooser->Script({{nullptr, ScriptedDialogRunner::Cancelled(), nullptr}});
    ChooseMenuItem(SkinMenu(), "Load...");
    EXPECT_TRUE(gui->IsUsingDefaultSkin()) << "a plain cancel keeps the flag";
}

// Each side gets presets in subfolders and one at its root, so that folder submenus and plain
// entries both occur.
class SkinGUIPresetsMenu : public SkinGUIMenus
{
protected:
    void SetUp() override
    {
        SkinGUIMenus::SetUp();
        for (const char* name : {"Bank/Hall", "Bank/Room", "Warm"})
            WriteFile(roots.FactoryPresets() + name + ".preset", "<preset/>");
        for (const char* name : {"Sub1/U1", "Sub2/U2", "Mine"})
            WriteFile(roots.UserPresets() + name + ".preset", "<preset/>");
        // Has to follow the file writes, because the factory presets are scanned when the plug-in
        // is made.
        Rebuild();
    }
    void ConnectWith(int channel, int layout, const char* format = "VST")
    {
        // The channel is -1 for off, 0 for all channels and otherwise the channel's own number. It
        // goes into the harness's shared value, while the layout is set on a local copy of the
        // connections.
        Connections().GetProgramChangeChannel()->SetValue(channel);
        CGUIConnections connections(Connections());
        connections.GetFields().options.defaultPresetSource = layout;
        connections.SetFormatName(format);
        ConnectTo(connections);
    }
};

TEST_F(SkinGUIPresetsMenu, PresetsAreNumberedOnlyWithProgramChangeInBothLayouts)
{
    struct Row
    {
        int channel;
        int layout;
        Texts expected;
        Texts bank;
    };
    const Texts tail = Concat({"-", "MIDI Program Change", "-"}, kPresetCommands);
    // With program change on, a folder shows its bank number and a preset its bank and program.
    // Hall and Room are 000/000 and 000/001, so Warm at the factory root follows as 000/002. Sub1
    // and Sub2 are banks 001 and 002, which leaves 003/000 for Mine. Layout 0 moves the factory
    // presets into a submenu without changing a number.
    const Row rows[] = {
        {-1, 2, Concat({"Bank", "Warm", "Sub1", "Sub2", "Mine"}, tail), {"Hall", "Room"}},
        {0,
         2,
         Concat({"000 - Bank", "000/002 - Warm", "001 - Sub1", "002 - Sub2", "003/000 - Mine"}, tail),
         {"000/000 - Hall", "000/001 - Room"}},
        {3, 0, Concat({"000 - Factory Presets", "001 - Sub1", "002 - Sub2", "003/000 - Mine"}, tail), {}},
    };
    for (const Row& row : rows)
    {
        ConnectWith(row.channel, row.layout);
        EXPECT_EQ(row.expected, PresetsMenu()) << row.channel << " " << row.layout;
        if (!row.bank.empty())
        {
            EXPECT_EQ(row.bank, MenuTexts(SubMenuOf(Top(), row.expected[0])));
        }
    }
    // Reads the menu that the last row of the loop left behind, so that row must stay the one with
    // layout 0.
    const wl::HMENU factory = SubMenuOf(Top(), "000 - Factory Presets");
    EXPECT_EQ((Texts{"000 - Bank", "000/002 - Warm"}), MenuTexts(factory));
    EXPECT_EQ((Texts{"001/000 - U1"}), MenuTexts(SubMenuOf(Top(), "001 - Sub1")));
}

TEST_F(SkinGUIPresetsMenu, TheCurrentPresetIsChecked)
{
    ConnectWith(-1, 2);
    IPresetsManager& presets = *Connections().GetPresetsManager();
    // Only the path is set and nothing is loaded, which shows that the check mark follows the
    // manager's current path.
    presets.SetPresetFilePath((roots.UserPresets() + "Mine.preset").c_str());
    PresetsMenu();
    EXPECT_TRUE(Item(Top(), "Mine").checked);
    EXPECT_FALSE(Item(Top(), "Warm").checked);
    presets.SetPresetFilePath((roots.FactoryPresets() + "Warm.preset").c_str());
    PresetsMenu();
    EXPECT_TRUE(Item(Top(), "Warm").checked);
    EXPECT_FALSE(Item(Top(), "Mine").checked);
}

// A program change with a bank select rescans the lists on the timer thread
// while the menu stays open: its items name their presets by path.
TEST_F(SkinGUIPresetsMenu, AnItemChosenAfterARescanLoadsItsPresetOrReportsItGone)
{
    wl::headless::SpyRecorder spy;
    // Counts the creation of windows with this title, so the number is that of all boxes opened so
    // far, closed ones included.
    const auto boxes = [&spy] { return spy.Count("Load Preset Error", wl::WM_CREATE); };
    ConnectWith(-1, 2);
    IPresetsManager& presets = *Connections().GetPresetsManager();
    const auto current = [&presets]
    {
        // The manager returns a new array that the caller must free, hence the owning pointer.
        const std::unique_ptr<char[]> path(presets.GetPresetFilePath());
        return std::string(path.get());
    };
    PresetsMenu();
    // The menu is deliberately not built again, so the choices below come from items older than
    // the lists.
    presets.RescanPresets();
    ChooseMenuItem(Top(), "Mine");
    EXPECT_EQ(roots.UserPresets() + "Mine.preset", current());
    ChooseMenuItem(Top(), "Warm");
    EXPECT_EQ(roots.FactoryPresets() + "Warm.preset", current());
    EXPECT_EQ(0, boxes());

    // The item stays in the menu although its file is gone, so choosing it must end in one error
    // box and leave Warm current.
    std::filesystem::remove(roots.UserPresets() + "Mine.preset");
    presets.RescanPresets();
    AnswerBoxes(1);
    ChooseMenuItem(Top(), "Mine");
    EXPECT_EQ(1, boxes());
    EXPECT_EQ(roots.FactoryPresets() + "Warm.preset", current()) << "nothing loads";
}

TEST_F(SkinGUIPresetsMenu, ItemsChosenWhileAnotherThreadRescansLoadTheirPresets)
{
    ConnectWith(-1, 2);
    IPresetsManager& presets = *Connections().GetPresetsManager();
    PresetsMenu();
    std::atomic<bool> done{false};
    std::thread rescans(
        [&]
        {
            while (!done.load())
                presets.RescanPresets();
        });
    // Even rounds choose Mine and odd rounds Warm. The last round is 19, so Warm must be current
    // at the end.
    for (int choice = 0; choice < 20; ++choice)
        ChooseMenuItem(Top(), choice % 2 == 0 ? "Mine" : "Warm");
    done = true;
    // The thread uses the flag and the manager by reference, so it has to end before the path is
    // read and the locals go.
    rescans.join();
    const std::unique_ptr<char[]> path(presets.GetPresetFilePath());
    EXPECT_EQ(roots.FactoryPresets() + "Warm.preset", std::string(path.get()));
}

TEST_F(SkinGUIPresetsMenu, NoPresetsShowAGreyedNone)
{
    std::filesystem::remove_all(roots.FactoryPresets());
    std::filesystem::remove_all(roots.UserPresets());
    // The fixture has already scanned the presets, so the plug-in must be made again to find the
    // folders missing.
    Rebuild();
    ConnectWith(-1, 2);
    EXPECT_EQ(Concat({"(None)", "-", "MIDI Program Change", "-"}, kPresetCommands), PresetsMenu());
    EXPECT_TRUE(MenuItems(Top())[0].grayed);
}

TEST_F(SkinGUIPresetsMenu, TheProgramChangeChannelIsCheckedAndKeptGloballyOnlyByTheApplication)
{
    for (const char* format : {"VST", "App"})
    {
        // Clears what the previous format may have left, so that a file or a channel found later
        // can come only from this round's choice.
        std::filesystem::remove(Paths().GetGlobalSettingsFilePath());
        Settings().SetProgramChangeChannel(-1);
        ConnectWith(2, 2, format);
        PresetsMenu();
        const wl::HMENU channels = SubMenuOf(Top(), "MIDI Program Change");
        const std::vector<MenuItem> items = MenuItems(channels);
        // "Disabled" and "All Channels" come before the sixteen channels, so channel n sits at
        // position n + 1: channel 2 is at 3 and channel 16 at 17.
        ASSERT_EQ(18U, items.size());
        EXPECT_EQ("Disabled", items[0].text);
        EXPECT_EQ("All Channels", items[1].text);
        EXPECT_EQ("Channel 16", items[17].text);
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(i == 3, items[i].checked) << items[i].text;
        ChooseMenuItem(channels, "Channel 5");
        EXPECT_EQ(5, Connections().GetProgramChangeChannel()->GetValue());
        const bool app = std::string(format) == "App";
        // The running channel changes in both formats, but only "App" also stores it in the global
        // settings and writes their file.
        EXPECT_EQ(app ? 5 : -1, Settings().GetProgramChangeChannel()) << format;
        EXPECT_EQ(app, std::filesystem::exists(Paths().GetGlobalSettingsFilePath())) << format;
        if (app)
        {
            EXPECT_NE(std::string::npos,
                      ReadFile(Paths().GetGlobalSettingsFilePath()).find("programChangeChannel=\"5\""));
        }
    }
}

TEST_F(SkinGUIPresetsMenu, ThePresetsMenuOpensAndRunsTheEntryChosenWithTheKeys)
{
    ConnectWith(-1, 2);
    Attach();
    // Down to "MIDI Program Change" (the separator is skipped), into it, down
    // to "Channel 2".
    CMenuKeys keys(host, {wl::VK_DOWN, wl::VK_DOWN, wl::VK_DOWN, wl::VK_DOWN, wl::VK_DOWN, wl::VK_DOWN,
                          wl::VK_RIGHT, wl::VK_DOWN, wl::VK_DOWN, wl::VK_DOWN, wl::VK_RETURN});
    SetProcedure(keys.Procedure());
    // Queued before the menu opens, because OpenPresetsMenu returns only once the menu has closed.
    keys.Post();
    gui->OpenPresetsMenu();
    EXPECT_TRUE(keys.Pressed());
    EXPECT_EQ(2, Connections().GetProgramChangeChannel()->GetValue());
}

TEST_F(SkinGUIPresetsMenu, WithoutAPresetsManagerThePresetsMenuIsEmpty)
{
    CGUIConnections connections(Connections());
    connections.GetFields().presetsManager = nullptr;
    ConnectTo(connections);
    // Without a manager even the commands are left out, unlike the case of a manager with no
    // presets, which shows "(None)" above them.
    EXPECT_TRUE(PresetsMenu().empty());
}

TEST_F(SkinGUIPresetsMenu, TheMainMenuHoldsThePresetsMenu)
{
    ConnectWith(-1, 2);
    MainMenu();
    EXPECT_EQ(
        Concat({"Bank", "Warm", "Sub1", "Sub2", "Mine", "-", "MIDI Program Change", "-"}, kPresetCommands),
        MenuTexts(SubMenuOf(Top(), "Presets")));
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
