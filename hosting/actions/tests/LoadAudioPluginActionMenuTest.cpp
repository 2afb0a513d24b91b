/*
 * Checks the popup menu a plug-in slot builds and what happens when an entry is chosen. The menu
 * is turned into a list of strings with marks for its state, so one comparison covers order,
 * wording, check marks and greying. Two paths lead to it: Build fills a menu without showing it,
 * after which Sub and the free functions read its submenus, while ChooseWithKeys runs the slot
 * itself and feeds key presses to the menu it opens. The fixture holds on to the last built menu,
 * because Sub and the submenu handles read from it depend on it.
 */
#include "hosting/actions/tests/SlotCommandsFixture.h"

#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "gui/controls/CPopupMenu.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"
#include "windowing/controls/Menu.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/headless/InputInjector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing::SlotCommands
{
namespace
{
using Entries = std::vector<std::string>;

// One text per entry: "---" for a separator, "*" before a checked entry,
// "~" before a greyed one, ">" after a submenu's name.
struct CMenuItem
{
    std::string text;
    // Null for separators and for entries without a submenu. The handle is just read from the menu
    // and is not released here.
    wl::HMENU subMenu = nullptr;
};

std::vector<CMenuItem> ItemsOf(wl::HMENU menu)
{
    // Entries are read by position, so separators keep their place and an index into the result is
    // the position in the menu.
    std::vector<CMenuItem> items;
    const int count = wl::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        char text[256] = {};
        // Made anew for each entry: GetMenuItemInfo takes the buffer size in cch and writes the
        // text length back to it, so a reused struct would cut the next text to the length of the
        // one before.
        wl::MENUITEMINFO info;
        info.fMask = wl::MIIM_STRING | wl::MIIM_STATE | wl::MIIM_FTYPE | wl::MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof(text);
        wl::GetMenuItemInfo(menu, static_cast<wl::UINT>(i), 1, &info);
        if ((info.fType & wl::MFT_SEPARATOR) != 0)
        {
            items.push_back({"---", nullptr});
            continue;
        }
        // The marks stack in a fixed order, check before grey: a checked entry with a submenu
        // reads "*Oversampling>", and one both checked and greyed would begin with "*~".
        std::string entry = ((info.fState & wl::MFS_CHECKED) != 0 ? "*" : "");
        entry += ((info.fState & wl::MFS_GRAYED) != 0 ? "~" : "");
        entry += text;
        entry += info.hSubMenu != nullptr ? ">" : "";
        items.push_back({entry, info.hSubMenu});
    }
    return items;
}

Entries TextsOf(wl::HMENU menu)
{
    Entries texts;
    for (const CMenuItem& item : ItemsOf(menu))
    {
        texts.push_back(item.text);
    }
    return texts;
}

// The submenu whose entry reads text, or null.
wl::HMENU SubMenu(wl::HMENU menu, const std::string& text)
{
    // The whole text must match, marks included: once a parameter is mapped, "Params Map>" finds
    // nothing and "*Params Map>" must be asked for. The first match wins, so entries with equal
    // texts have to be told apart by index through ItemsOf.
    for (const CMenuItem& item : ItemsOf(menu))
    {
        if (item.text == text)
        {
            return item.subMenu;
        }
    }
    return nullptr;
}

class SlotMenu : public SlotCommandsTest
{
protected:
    void TearDown() override
    {
        // Members are destroyed after TearDown has run, so without this reset the menu would still
        // exist while the base fixture takes its own state down.
        menu.reset();
        SlotCommandsTest::TearDown();
    }

    // The menu the slot would show now, entry by entry.
    Entries Build(CLoadAudioPluginAction& slot)
    {
        // Each call replaces the menu of the call before, so submenu handles have to be fetched
        // again with Sub after every Build.
        menu = std::make_unique<GUI::CPopupMenu>();
        slot.BuildPluginMenu(*menu);
        return TextsOf(menu->GetNativeHandle());
    }
    // Needs a Build first, since the menu pointer is null until then and again after a reset.
    wl::HMENU Sub(const std::string& text) { return SubMenu(menu->GetNativeHandle(), text); }

    // Runs the slot and presses the keys inside the menu it shows.
    void ChooseWithKeys(CLoadAudioPluginAction& slot, std::vector<wl::UINT> keys)
    {
        constexpr wl::UINT kInsideMenu = wl::WM_APP + 12;
        // The keys are captured by value, so the procedure does not depend on the parameter of
        // this method.
        SetProcedure(
            [keys](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message != kInsideMenu)
                {
                    return wl::DefWindowProc(hwnd, message, wParam, lParam);
                }
                for (const wl::UINT key : keys)
                {
                    wl::headless::Key(key, true);
                    wl::headless::Key(key, false);
                }
                return 0;
            });
        // Posted and not sent: a sent message would be handled at once, before there is a menu.
        // This one waits in the queue until the message loop of the open menu, inside Execute,
        // takes it out and the keys land in that menu.
        wl::PostMessage(host, kInsideMenu, 0, 0);
        slot.Execute();
        // The procedure is removed again, so a later run in the same test starts with its own
        // keys.
        SetProcedure(nullptr);
    }

    std::unique_ptr<GUI::CPopupMenu> menu;
};

TEST_F(SlotMenu, AnEmptySlotOffersLoadingPastingAndUndoTracking)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // An empty value replaces the plug-in the slot starts with, which leaves the entries that make
    // sense without one.
    Skin(0).Put(DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_EQ(Build(slot),
              (Entries{"Load VST...", "~Paste", "~Paste with Map", "---", "*Track Undo"}));
    // The copy is made in a second slot, yet it enables "Paste" in the first: what was copied is
    // shared between slots.
    AddSlot().CopyPlugin();
    EXPECT_EQ(Build(slot),
              (Entries{"Load VST...", "Paste", "~Paste with Map", "---", "*Track Undo"}))
        << "a copy without parameter list pastes, but not with map";
    // With copy and paste switched off and no mapping property, the paste entries are left out,
    // not greyed, even though the copy made above is still there. This is the third slot, hence
    // Skin(2).
    CLoadAudioPluginAction& plain = AddSlot({{"enable_copy_paste", "0"}, {"param_mapping_property_id", ""}});
    Skin(2).Put(DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_EQ(Build(plain), (Entries{"Load VST...", "---", "*Track Undo"}));
}

TEST_F(SlotMenu, ASetPlugInThatDoesNotRunOrThatFailedOffersOnlyWhatNeedsNoInstance)
{
    // Shared by both halves of the test: a plug-in that is missing and one that failed must give
    // the very same menu.
    const Entries notRunning{
        "More Info",       "~Bypass",        "---", "Load VST...", "~Paste",
        "~Paste with Map", "Remove Plug-in", "---", "*Track Undo"};
    CLoadAudioPluginAction& slot = AddSlot();
    CBuiltInPluginPropertyValue missing;
    Skin(0).Put(missing);
    EXPECT_EQ(Build(slot), notRunning);

    // An instance that threw is never called again, the menu included.
    CLoadAudioPluginAction& failing = AddSlot();
    auto* plugin = new CParamsPlugin();
    // Has to be set before Init, which is where the exception is provoked; the assertion below
    // makes sure the failure really happened before the menu is judged.
    plugin->processor.throwOnPrepare = true;
    auto value = ValueOf(plugin);
    value->Init(AudioSetup(48000.0, 64));
    ASSERT_TRUE(value->HasPluginFailed());
    Skin(1).Put(*value);
    EXPECT_EQ(Build(failing), notRunning);
    // The count is taken just before the toggle and compared with the one after it, so calls made
    // earlier cannot disturb the result.
    const int bypassCalls = plugin->Record().bypassCalls;
    failing.ToggleBypass();
    EXPECT_EQ(plugin->Record().bypassCalls, bypassCalls);
}

TEST_F(SlotMenu, ARunningPlugInListsItsEntriesInOrder)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // Bypass is set on the processor and not through the slot, so the check mark has to come from
    // the state of the plug-in. "Presets" is greyed because no presets were added.
    Skin(0).plugin->GetProcessor().SetBypass(true);
    EXPECT_EQ(Build(slot), (Entries{"Show Editor",
                                    "*Bypass",
                                    "~Presets>",
                                    "Cut",
                                    "Copy",
                                    "Center Editor",
                                    "---",
                                    "Load VST...",
                                    "~Paste",
                                    "~Paste with Map",
                                    "Remove Plug-in",
                                    "---",
                                    "Params Map>",
                                    "MIDI Input>",
                                    "MIDI Output>",
                                    "Audio I/O...",
                                    "Oversampling>",
                                    "*Suspend On Silence",
                                    "---",
                                    "Rename...",
                                    "Select Color...",
                                    "*Track Undo"}));
    // Entries 28 and 29 ("Auto Scale Plugin Window") are never offered.
}

TEST_F(SlotMenu, PresetsAreGroupedByTwentyAboveTwentyAndLoadWhenChosen)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // Twenty is the largest number still listed flat; the one preset added further down makes 21
    // and switches to groups of 20 and 1.
    Skin(0).plugin->AddPresets(20);
    Build(slot);
    Entries twenty;
    for (int i = 1; i <= 20; ++i)
    {
        twenty.push_back("Preset " + std::to_string(i));
    }
    EXPECT_EQ(TextsOf(Sub("Presets>")), twenty);

    Skin(0).plugin->AddPresets(1);
    Build(slot);
    // AddPresets starts its numbering at 1 on each call, so the 21st preset is again called
    // "Preset 1" and both groups carry the same name. They are therefore reached by index below,
    // as a search by text would find the first one twice.
    EXPECT_EQ(TextsOf(Sub("Presets>")), (Entries{"Preset 1 ...>", "Preset 1 ...>"}));
    const std::vector<CMenuItem> groups = ItemsOf(Sub("Presets>"));
    EXPECT_EQ(TextsOf(groups[0].subMenu), twenty);
    EXPECT_EQ(TextsOf(groups[1].subMenu), (Entries{"Preset 1"}));
}

TEST_F(SlotMenu, EightThousandOfEightThousandAndOneParametersAreListedInFourHundredGroups)
{
    CLoadAudioPluginAction& slot = AddSlot({}, true, 8001);
    // Parameter 25 falls into group 25 / 20 = 1 at place 25 % 20 = 5. Behind the four fixed
    // entries that group is items[5], and the parameter is second[5].
    slot.MapParameter(25);
    Build(slot);
    const std::vector<CMenuItem> items = ItemsOf(Sub("*Params Map>"));
    // Four fixed entries, 8000 / 20 = 400 groups and the closing hint. Group 399 sits at index 403
    // and runs from p7980 to p7999; the last parameter, p8000, is not listed.
    ASSERT_EQ(items.size(), 4u + 400u + 1u);
    EXPECT_EQ(items[0].text, "Map All Params");
    EXPECT_EQ(items[1].text, "Learn Mode (Off)");
    EXPECT_EQ(items[2].text, "Reset All Assignments");
    EXPECT_EQ(items[3].text, "---");
    EXPECT_EQ(items[4].text, "p0 ...>");
    EXPECT_EQ(items[5].text, "*p20 ...>") << "the group of an assigned parameter is checked";
    EXPECT_EQ(items[403].text, "p7980 ...>");
    EXPECT_EQ(items[404].text, "More Params Available... Use learn!");
    const Entries second = TextsOf(items[5].subMenu);
    ASSERT_EQ(second.size(), 20u);
    EXPECT_EQ(second[5], "*p25 (c0)");
    EXPECT_EQ(TextsOf(items[403].subMenu).back(), "p7999");
}

TEST_F(SlotMenu, MappedParametersNameTheirControlOrItsNumber)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // A row stands for a control, and Add takes the plug-in and then the parameter. The slot's
    // plug-in is 2, so the entry for plug-in 5 leaves p3 unchecked. Parameter 1 is mapped by rows
    // 2 and 1, and the menu names the lower row, c1, although row 2 was filled first.
    CParamsMappingTable table(3);
    table[0].Add(2, 6);
    table[2].Add(2, 1);
    table[1].Add(2, 1);
    table[1].Add(5, 3);
    Skin(0).slot.map.SetValue(table);
    Build(slot);
    EXPECT_EQ(TextsOf(Sub("*Params Map>")),
              (Entries{"Map All Params", "Learn Mode (Off)", "Reset All Assignments", "---", "p0", "*p1 (c1)",
                       "p2", "p3", "p4", "p5", "*p6 (c0)", "p7"}));
    // With rows 0 and 1 cleared, row 2 alone still maps parameter 1. That control has no name to
    // show, so its number appears instead.
    table[0].RemovePlugin(2);
    table[1].RemovePlugin(2);
    Skin(0).slot.map.SetValue(table);
    Build(slot);
    EXPECT_EQ(TextsOf(Sub("*Params Map>"))[5], "*p1 (Assign # 2)");
}

TEST_F(SlotMenu, APortOnChannelsThreeAndFiveIsCheckedThereAndChoosingAChannelDisconnectsIt)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // The pair is port and channel: port 1 is "In B", counted from zero, while channels count from
    // 1.
    slot.ConnectMIDIInput({1, 3});
    slot.ConnectMIDIInput({1, 5});
    Build(slot);
    EXPECT_EQ(TextsOf(Sub("*MIDI Input>")),
              (Entries{"None", "All Inputs", "---", "In A>", "*In B>", "In C>"}));
    const wl::HMENU port = SubMenu(Sub("*MIDI Input>"), "*In B>");
    Entries expected{"None", "All Channels", "---"};
    for (int channel = 1; channel <= 16; ++channel)
    {
        expected.push_back((channel == 3 || channel == 5 ? "*Channel " : "Channel ") +
                           std::to_string(channel));
    }
    EXPECT_EQ(TextsOf(port), expected);
    // No output is connected, so "None" is checked there, whereas in the input menu it lost its
    // check mark to "In B".
    EXPECT_EQ(TextsOf(Sub("MIDI Output>")), (Entries{"*None", "All Outputs", "---", "Out A", "Out B"}));

    // Up from the end to "MIDI Input", into it (on "None"), down to "In B",
    // into it (on "None"), down to channel 3.
    std::vector<wl::UINT> keys(8, wl::VK_UP);
    // Separators are skipped by the arrow keys and do not count: eight steps up run from "Track
    // Undo" to "MIDI Input", three down from "None" reach "In B", and four down from "None" reach
    // channel 3.
    keys.push_back(wl::VK_RIGHT);
    keys.insert(keys.end(), 3, wl::VK_DOWN);
    keys.push_back(wl::VK_RIGHT);
    keys.insert(keys.end(), 4, wl::VK_DOWN);
    keys.push_back(wl::VK_RETURN);
    ChooseWithKeys(slot, keys);
    // Choosing a connected channel takes away that one connection. The size is asserted first
    // because front needs an element.
    ASSERT_EQ(Skin(0).slot.Routes().GetConnections().size(), 1u);
    EXPECT_EQ(Skin(0).slot.Routes().GetConnections().front().channel, 5);
}

TEST_F(SlotMenu, TheLoadSaveObjectAddsSaveAsAndTheFolderMenuGreyedWhileEmpty)
{
    TestSupport::CTempFolder root;
    System::CAllowedFolders folders;
    // The slot is given this folder as readable as well as in its attributes, so its files can be
    // listed.
    folders.AddReadFolder(root.Path().c_str());
    CAttributes attributes = SlotAttributes();
    attributes["load_save_object_id"] = "dsp.input_property2";
    attributes["load_save_directories"] = root.Path();
    attributes["load_save_file_types"] = "*.preset";
    skins.push_back(std::make_unique<CCommandsSkin>(HostWidget()));
    // Built by hand because the slot needs the folder list passed in; it is then connected to its
    // skin before any menu is built.
    actions.push_back(MakeSlot(attributes, nullptr, nullptr, &log, &folders));
    CLoadAudioPluginAction& slot = *actions.back();
    slot.Connect(Skin(0));

    Entries entries = Build(slot);
    ASSERT_GE(entries.size(), 8u);
    EXPECT_EQ(entries[5], "Save As...");
    EXPECT_EQ(entries[6], "---");
    EXPECT_EQ(entries[7], "~Select>");

    for (const char* name : {"one.preset", "two.preset", "notes.txt"})
    {
        // The temporary stream is closed at the end of the statement, so each file is complete
        // before the menu is built again.
        std::ofstream(root.File(name)) << "x";
    }
    entries = Build(slot);
    EXPECT_EQ(entries[7], "Select>");
    EXPECT_EQ(TextsOf(Sub("Select>")).size(), 2u) << "only the preset files";
    // Destroys the menu that showed the folder submenu, so the next Build proves that the submenu
    // did not go with it.
    menu.reset();
    entries = Build(slot);
    EXPECT_EQ(TextsOf(Sub("Select>")).size(), 2u) << "the shared menu outlives the menus it was shown in";
}

TEST_F(SlotMenu, OversamplingShowsTheRatesAndTheCurrentChoices)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // The rates in the entries are multiples of this one: 44100 times 2 is 88200, and times 16 is
    // 705600.
    Skin(0).slot.rate.SetValue(44100.0);
    slot.SetOversamplingRatio(2.0);
    // Qualities count from zero, so 2 checks the third, "Best Quality", independently of the
    // ratio.
    slot.SetOversamplingQuality(2);
    Build(slot);
    EXPECT_EQ(TextsOf(Sub("*Oversampling>")),
              (Entries{"None (44100 Hz)", "*2x (88200 Hz)", "4x (176400 Hz)", "8x (352800 Hz)",
                       "16x (705600 Hz)", "---", "Fast Oversampling", "Normal Quality", "*Best Quality"}));
}

TEST_F(SlotMenu, WithoutAHostWidgetRunningTheSlotShowsAndChangesNothing)
{
    CLoadAudioPluginAction& slot = AddSlot({}, false);
    // The same keys switch "Track Undo" off in the next test, where a host widget is present, so
    // an unchanged value here shows that no entry ran.
    ChooseWithKeys(slot, {wl::VK_UP, wl::VK_RETURN});
    EXPECT_TRUE(slot.IsTrackingUndo());
    EXPECT_EQ(Skin(0).slot.undo.GetValue(), 1.0);
}

TEST_F(SlotMenu, TheEntryChosenByKeysRunsUnderTheMenu)
{
    CLoadAudioPluginAction& slot = AddSlot();
    // With nothing selected yet, one step up lands on the last entry.
    ChooseWithKeys(slot, {wl::VK_UP, wl::VK_RETURN});
    EXPECT_FALSE(slot.IsTrackingUndo()) << "the last entry, \"Track Undo\", ran";
    EXPECT_EQ(Skin(0).slot.undo.GetValue(), 0.0);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing::SlotCommands
