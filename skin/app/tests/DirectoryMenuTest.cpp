/*
 * Checks how CDirectoryMenuBuilder turns folders on disk into menu items and keeps them in step
 * with the objects it is connected to. The fixture allows reading two temporary folders, Configure
 * hands over the settings, Connect attaches the path, name, selection and root objects, and
 * Rebuild walks the folders and fills a recording menu. Choosing an item runs its action, which
 * writes those objects; changing the selection or path object moves the check mark in turn.
 * Configure does not fill the menu by itself, so Rebuild has to follow it.
 */
#include "skin/app/CBoundedFolderWalk.h"
#include "skin/app/CDirectoryMenuBuilder.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/IConstAction.h"
#include "datamodel/objects/IConstActionInfo.h"
#include "foundation/containers/CNamedAttributes.h"
#include "gui/tests/GuiTestFixture.h"
#include "testsupport/CTempFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
namespace fs = std::filesystem;

// A menu that keeps its items readable: kind, caption, check mark and state.
class CRecordingMenu : public GUI::IMenu
{
public:
    // At most one of subMenu and action is set, and owned refers to that one. Text items and
    // separators have neither.
    struct Item
    {
        std::string caption;
        GUI::IMenu* subMenu = nullptr;
        DataModel::Objects::IConstAction* action = nullptr;
        bool owned = false;
        bool checked = false;
        bool enabled = true;
    };

    ~CRecordingMenu() override { RemoveAllItems(true); }
    const char* GetName() const override { return ""; }
    int AddTextItem(const char* text, const char*) override { return Add({std::string("text:") + text}); }
    // The caption is the name the action reports, so a test can find an entry by its text.
    int AddCommandItem(DataModel::Objects::IConstAction* action, bool owned, const char*) override
    {
        return Add({action->GetInfo().GetName(), nullptr, action, owned});
    }
    int AddSeparator() override { return Add({"-"}); }
    // The brackets tell a sub menu from a file of the same name.
    int AddSubMenu(IMenu* menu, bool owned) override
    {
        return Add({std::string("[") + menu->GetName() + "]", menu, nullptr, owned});
    }
    // The ownership stored with each item decides what is deleted, not the argument. Deleting a
    // null pointer does nothing, so an item needs no check for which of its two pointers is set.
    void RemoveAllItems(bool) override
    {
        for (Item& item : items)
        {
            if (item.owned)
            {
                delete item.subMenu;
                delete item.action;
            }
        }
        items.clear();
    }
    void DisconnectItems(bool) override {}
    int GetItemCount() const override { return static_cast<int>(items.size()); }
    wl::BOOL SetItemChecked(int index, bool checked) override
    {
        // With at() a wrong index throws and fails the test instead of writing past the items.
        items.at(static_cast<std::size_t>(index)).checked = checked;
        return 1;
    }
    wl::BOOL SetItemEnabled(int index, bool enabled) override
    {
        items.at(static_cast<std::size_t>(index)).enabled = enabled;
        return 1;
    }
    Core::IEventProvider& GetItemSelectedEvent() override { return m_selected; }
    wl::HMENU GetNativeHandle() const override { return nullptr; }

    // Puts the state into the text so that one comparison covers order, check marks and enabling:
    // a checked and disabled "b" reads "b* (off)".
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (const Item& item : items)
        {
            captions.push_back(item.caption + (item.checked ? "*" : "") + (item.enabled ? "" : " (off)"));
        }
        return captions;
    }

    std::vector<Item> items;

private:
    // Returns the index of the new item, which is 0 for the first one.
    int Add(Item item)
    {
        items.push_back(std::move(item));
        return static_cast<int>(items.size()) - 1;
    }
    Core::CEventProvider m_selected;
};

// Creates missing parent folders first, because an output stream cannot create them and would fail
// silently.
void TouchFile(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

// Holds the builder together with everything it refers to. The builder is the last member and is
// also released first in TearDown, while the menu and the connected objects still exist.
class DirectoryMenuTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The lower limit of -1 leaves room for "no entry". The upper one is only a start value,
        // since a connected builder sets it to the last entry index.
        selected.GetWritableInfo().SetMin(-1);
        selected.GetWritableInfo().SetMax(100);
        root.GetWritableInfo().SetMin(-1);
        root.GetWritableInfo().SetMax(9);
        root.SetValue(-1);
        builder = std::make_unique<CDirectoryMenuBuilder>(menu);
        // The builder lists only what these folders admit; both are for reading, which is enough
        // for a menu.
        System::CAllowedFolders folders;
        folders.AddReadFolder(a.Path().c_str());
        folders.AddReadFolder(b.Path().c_str());
        builder->SetAllowedFolders(folders);
    }
    void TearDown() override
    {
        builder.reset();
        GuiTest::TearDown();
    }

    void Configure(const std::string& folders, const char* types, const std::string& roots)
    {
        Containers::CNamedAttributes attributes;
        attributes.SetAttribute("directories", folders.c_str());
        attributes.SetAttribute("file_types", types);
        attributes.SetAttribute("root_path", roots.c_str());
        builder->Configure(attributes);
    }
    // Tests that look only at the entries or the captions leave this out, as the builder also
    // works without connected objects.
    void Connect()
    {
        builder->SetRootIndexParam(&root);
        builder->SetFileNameString(&name);
        builder->SetSelectedIndexParam(&selected);
        builder->SetFilePathString(&path);
    }
    std::string Text(DataModel::Objects::CCaptureString& string) { return string.GetValue(); }
    // Chooses the menu item with the caption, as the user would.
    void Choose(const std::string& caption)
    {
        // Only the top level is searched, and the caption has to belong to a command item. An item
        // that is already checked carries a star, so both spellings match.
        for (const CRecordingMenu::Item& item : menu.items)
        {
            if (item.caption == caption || item.caption == caption + "*")
            {
                item.action->Execute();
                return;
            }
        }
        ADD_FAILURE() << "no item " << caption;
    }

    TestSupport::CTempFolder a;
    TestSupport::CTempFolder b;
    CRecordingMenu menu;
    DataModel::Objects::CCaptureString path;
    DataModel::Objects::CCaptureString name;
    DataModel::Objects::CCaptureParam selected;
    DataModel::Objects::CCaptureParam root;
    std::unique_ptr<CDirectoryMenuBuilder> builder;
};

// Sub menus come before files, and an empty folder still gets one. The type filter is
// case-sensitive, which drops a.WAV, and a file named just ".wav" is not listed.
TEST_F(DirectoryMenuTest, FoldersBecomeSubMenusAndAcceptedFilesItems)
{
    TouchFile(a.File("b.wav"));
    TouchFile(a.File("a.WAV"));
    TouchFile(a.File("c.txt"));
    TouchFile(a.File(".wav"));
    TouchFile(a.File("sub/d.wav"));
    fs::create_directory(a.File("empty"));
    Configure(a.Path(), "*.wav;*.aif", "");
    builder->GetCustomItems().AddTextItem("Refresh", nullptr);
    builder->Rebuild();
    EXPECT_EQ(menu.Captions(), (std::vector<std::string>{"[empty]", "[sub]", "b", "text:Refresh"}));
    EXPECT_EQ(menu.items[0].subMenu->GetItemCount(), 0);
    EXPECT_EQ(menu.items[1].subMenu->GetItemCount(), 1);
    // Counts files at all depths but no folders or custom items: b.wav and sub/d.wav.
    EXPECT_EQ(builder->GetEntryCount(), 2);

    // One "*.*" in the list lifts the filter, whatever else stands beside it. The file ".wav"
    // stays out even so.
    Configure(a.Path(), "*.*;*.wav", "");
    builder->Rebuild();
    EXPECT_EQ(menu.Captions(), (std::vector<std::string>{"[empty]", "[sub]", "a", "b", "c", "text:Refresh"}));
}

TEST_F(DirectoryMenuTest, ChoosingAnItemWritesTheEntryRelativeToItsRoot)
{
    TouchFile(b.File("kit/snare.wav"));
    TouchFile(b.File("kick.wav"));
    Configure(b.Path(), "*.wav", a.Path() + ";" + b.Path());
    Connect();
    builder->Rebuild();
    // Two entries give the indexes 0 and 1. The sub folder is numbered first, so kit/snare.wav is
    // 0 and kick.wav is 1.
    EXPECT_EQ(selected.GetInfo().GetMax(), 1);
    Choose("kick");
    EXPECT_EQ(Text(path), "kick.wav");
    EXPECT_EQ(Text(name), "kick");
    // The file lies in b, the second folder of root_path.
    EXPECT_EQ(root.GetValue(), 1);
    EXPECT_EQ(selected.GetValue(), 1);
    EXPECT_EQ(menu.Captions(), (std::vector<std::string>{"[kit]", "kick*"}));

    // The same link works from the other side: setting the index writes the path and the name. The
    // star leaves "kick" because the checked item now sits inside the kit sub menu.
    selected.SetValue(0);
    EXPECT_EQ(Text(path), "kit/snare.wav");
    EXPECT_EQ(menu.Captions(), (std::vector<std::string>{"[kit]", "kick"}));

    path.SetValue("nowhere.wav");
    EXPECT_EQ(builder->GetCurrentEntry(), -1);
    EXPECT_EQ(Text(name), "snare") << "an unknown path only removes the check mark";
    EXPECT_EQ(selected.GetValue(), 0);
}

// The entries are numbered folder by folder and sorted by name: same.wav in a is 0, other.wav in b
// is 1 and same.wav in b is 2.
TEST_F(DirectoryMenuTest, FindEntryPrefersTheRootIndex)
{
    TouchFile(a.File("same.wav"));
    TouchFile(b.File("same.wav"));
    TouchFile(b.File("other.wav"));
    Configure(a.Path() + ";" + b.Path(), "*.wav", a.Path() + ";" + b.Path());
    builder->Rebuild();
    struct Case
    {
        const char* path;
        int root;
        int entry;
    };
    // The root index is a preference and not a filter. "same.wav" with root 1 gives 2, while
    // "other.wav" with root 0 has no match there and still finds entry 1. A different letter case
    // finds nothing.
    for (const Case& c : {Case{"same.wav", -1, 0}, Case{"same.wav", 1, 2}, Case{"same.wav", 0, 0},
                          Case{"other.wav", 0, 1}, Case{"missing.wav", 1, -1}, Case{"Same.wav", -1, -1}})
    {
        EXPECT_EQ(builder->FindEntry(c.path, c.root), c.entry) << c.path << " " << c.root;
    }
}

TEST_F(DirectoryMenuTest, RebuildKeepsTheSelectionAndReplaysTheCustomItems)
{
    TouchFile(a.File("one.wav"));
    TouchFile(a.File("two.wav"));
    Configure(a.Path(), "*.wav", a.Path());
    GUI::IMenu& custom = builder->GetCustomItems();
    custom.AddTextItem("Open Folder", nullptr);
    custom.AddSeparator();
    custom.SetItemEnabled(0, false);
    builder->SetShowSubItemsBefore(true);
    Connect();
    // Set before the first Rebuild, when there are no entries yet; the builder has to look the
    // path up again once the menu is filled.
    path.SetValue("two.wav");
    builder->Rebuild();
    EXPECT_EQ(menu.Captions(), (std::vector<std::string>{"text:Open Folder (off)", "-", "one", "two*"}));
    // The new file sorts ahead of the others and shifts two.wav from index 1 to 2, so the check
    // mark must follow the path and not the old index.
    TouchFile(a.File("new.wav"));
    builder->Rebuild();
    EXPECT_EQ(menu.Captions(),
              (std::vector<std::string>{"text:Open Folder (off)", "-", "new", "one", "two*"}));
    // Later changes to the custom items reach the menu at once, without another Rebuild.
    custom.SetItemEnabled(0, true);
    custom.SetItemChecked(0, true);
    EXPECT_EQ(menu.Captions().front(), "text:Open Folder*");
}

TEST_F(DirectoryMenuTest, LargeAndLoopingTreesStayWithinTheWalksBounds)
{
    fs::create_directories(a.File("loop"));
    // The link leads back to the top folder, so a walk that followed it would never end.
    fs::create_directory_symlink(a.Path(), a.File("loop/back"));
    // Builds a chain of 20 nested folders with one file in each: deep/f.wav, deep/d/f.wav and so
    // on.
    std::string deep = a.File("deep");
    for (int level = 0; level < 20; ++level)
    {
        TouchFile(deep + "/f.wav");
        deep += "/d";
    }
    for (int i = 0; i < 20000; ++i)
    {
        std::ofstream(b.File("f" + std::to_string(i) + ".wav")) << "";
    }
    Configure(a.Path() + ";" + b.Path(), "*.wav", "");
    builder->Rebuild();
    // One bound for the whole rebuild: the deep tree's entries count against
    // the large folder's.
    EXPECT_LT(builder->GetEntryCount(), CBoundedFolderWalk::kMaxEntries);
    // Together with the upper limit this leaves 99 possible counts, so the walk neither runs past
    // its bound nor gives up early.
    EXPECT_GT(builder->GetEntryCount(), CBoundedFolderWalk::kMaxEntries - 100);
}

// The folder that is not allowed comes first in the list and is skipped without stopping the
// rebuild, so the allowed one after it is still shown.
TEST_F(DirectoryMenuTest, AFolderOutsideTheAllowedOnesListsNothing)
{
    TestSupport::CTempFolder outside;
    TouchFile(outside.File("secret.wav"));
    TouchFile(a.File("mine.wav"));
    Configure(outside.Path() + ";" + a.Path(), "*.wav", "");
    builder->Rebuild();
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0].caption.substr(0, 4), "mine");
}

// Equal settings must give equal keys however they are written: "/a/./b" becomes "/a/b", "/c/"
// loses its slash and "/r/x/.." becomes "/r". The paths need not exist for this.
TEST_F(DirectoryMenuTest, CacheKeyNamesTheNormalisedSettings)
{
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("directories", "/a/./b;/c/");
    attributes.SetAttribute("file_types", "*.wav;*.aif");
    attributes.SetAttribute("root_path", "/r/x/..;/s");
    EXPECT_EQ(CDirectoryMenuBuilder::GetCacheKey(attributes),
              "directories=[/a/b/c]-filetypes=[.wav.aif]-root_path=[/r/s]");
    // With "*.*" among the types the filter part of the key is empty, whatever other types are
    // listed.
    attributes.SetAttribute("file_types", "*.wav;*.*");
    EXPECT_EQ(CDirectoryMenuBuilder::GetCacheKey(attributes),
              "directories=[/a/b/c]-filetypes=[]-root_path=[/r/s]");
}
} // namespace
} // namespace Orvik::AppEngine
