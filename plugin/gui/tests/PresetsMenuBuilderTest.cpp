/*
 * Checks how CPresetsMenuBuilder turns a tree of preset folders and a flat preset list into a
 * popup menu. Folders hold indices into the list, not presets, so a test fills the list while it
 * writes down the tree, runs a builder from the fixture and reads the native menu back as texts,
 * flags and submenus. The fixture keeps the log and the loaded paths, which the limit tests and
 * the choice test examine afterwards.
 */
#include "plugin/gui/menus/CPresetsMenuBuilder.h"
#include "plugin/gui/tests/MenuTestSupport.h"

#include "plugin/CPresetFolder.h"
#include "plugin/IPreset.h"

#include "foundation/coreutilities/CMemMessageLog.h"
#include "gui/controls/CPopupMenu.h"
#include "gui/tests/GuiTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
class CNamedPreset : public IPreset
{
public:
    // m_path is built from m_name, not from the moved-from argument, so m_name must stay declared
    // before m_path. "P1" gives "/presets/P1.preset".
    explicit CNamedPreset(std::string name)
        : m_name(std::move(name)), m_path("/presets/" + m_name + ".preset")
    {
    }
    const char* GetName() const override { return m_name.c_str(); }
    const std::string& GetPath() const override { return m_path; }
    bool Load() override { return true; }

private:
    std::string m_name;
    std::string m_path;
};

// Owns its presets through unique_ptr, so preset addresses stay valid while the vector grows.
// GetAt does not check its index; the builder has to drop bad indices before it asks.
class CPresetList : public Containers::IVector<IPreset>
{
public:
    // Presets "P0", "P1", ... and their indices.
    std::vector<int> Add(int count)
    {
        std::vector<int> indices;
        for (int i = 0; i < count; ++i)
        {
            // The count is read before the push, so index and name agree: the first preset gets
            // index 0 and the name "P0".
            indices.push_back(GetCount());
            m_presets.push_back(std::make_unique<CNamedPreset>("P" + std::to_string(GetCount())));
        }
        return indices;
    }
    int GetCount() const override { return static_cast<int>(m_presets.size()); }
    const IPreset* GetAt(int index) const override
    {
        return m_presets[static_cast<std::size_t>(index)].get();
    }
    IPreset* GetAt(int index) override { return m_presets[static_cast<std::size_t>(index)].get(); }

private:
    std::vector<std::unique_ptr<CNamedPreset>> m_presets;
};

class PresetsMenuBuilder : public GUI::Testing::GuiTest
{
protected:
    // Makes a new builder at every call, but all of them share this fixture's log and loaded list.
    // Tests use the result as a temporary, so menu items must still work after the builder that
    // made them is gone.
    CPresetsMenuBuilder Builder()
    {
        return CPresetsMenuBuilder([this](const std::string& path) { loaded.push_back(path); }, &log);
    }

    CPresetList list;
    CoreUtilities::CMemMessageLog log;
    std::vector<std::string> loaded;
    GUI::CPopupMenu menu;
};

TEST_F(PresetsMenuBuilder, ItemsAreNumberedByBankAndProgramUpToTheHundredAndTwentyEighth)
{
    // Programs run from 0 to 127, so 130 presets leave two beyond the numbered range. They still
    // appear and still count in the result.
    CPresetFolder root{"Factory", {}, list.Add(130)};
    EXPECT_EQ(130, Builder().AddPresetItemsWithBanks(menu, root, list, 0, 0, -1, false));
    const std::vector<std::string> texts = MenuTexts(menu.GetNativeHandle());
    ASSERT_EQ(130U, texts.size());
    EXPECT_EQ("000/000 - P0", texts[0]);
    EXPECT_EQ("000/127 - P127", texts[127]);
    EXPECT_EQ("P128", texts[128]) << "the 129th preset of a bank has no number";
    EXPECT_EQ("P129", texts[129]);
}

TEST_F(PresetsMenuBuilder, WithoutABankNothingIsNumberedAndTheCurrentPresetIsChecked)
{
    // Braced lists are evaluated from left to right, so "Sub" gets P0 and P1 and the root gets P2
    // and P3. Current index 3 is therefore the root's second preset.
    CPresetFolder root{"User", {{"Sub", {}, list.Add(2)}}, list.Add(2)};
    EXPECT_EQ(4, Builder().AddPresetItemsWithBanks(menu, root, list, -1, 0, 3, true));
    const std::vector<MenuItem> items = MenuItems(menu.GetNativeHandle());
    ASSERT_EQ(3U, items.size());
    EXPECT_EQ("Sub", items[0].text);
    EXPECT_EQ((std::vector<std::string>{"P0", "P1"}), MenuTexts(items[0].subMenu));
    EXPECT_EQ("P2", items[1].text);
    EXPECT_FALSE(items[1].checked);
    EXPECT_EQ("P3", items[2].text);
    EXPECT_TRUE(items[2].checked);
}

TEST_F(PresetsMenuBuilder, PerBankEachSubFolderStartsANewBank)
{
    // Evaluation order gives A the indices 0 and 1, Deep 2, B 3 and the root 4. Banks start at 1:
    // A takes 1, B with Deep inside it takes 2, and the root's own preset comes last in bank 3,
    // again from program 0.
    CPresetFolder root{
        "User", {{"A", {}, list.Add(2)}, {"B", {{"Deep", {}, list.Add(1)}}, list.Add(1)}}, list.Add(1)};
    EXPECT_EQ(5, Builder().AddPresetItemsWithBanks(menu, root, list, 1, 0, -1, true));
    const wl::HMENU top = menu.GetNativeHandle();
    EXPECT_EQ((std::vector<std::string>{"001 - A", "002 - B", "003/000 - P4"}), MenuTexts(top));
    EXPECT_EQ((std::vector<std::string>{"001/000 - P0", "001/001 - P1"}),
              MenuTexts(SubMenuOf(top, "001 - A")));
    const wl::HMENU b = SubMenuOf(top, "002 - B");
    EXPECT_EQ((std::vector<std::string>{"002 - Deep", "002/001 - P3"}), MenuTexts(b))
        << "inside a bank the program count runs on through the sub-folders";
    EXPECT_EQ((std::vector<std::string>{"002/000 - P2"}), MenuTexts(SubMenuOf(b, "002 - Deep")));
}

TEST_F(PresetsMenuBuilder, AnEmptyFolderShowsAGreyedNoneAndStaleIndicesAreSkipped)
{
    list.Add(1);
    // Just index 0 exists in the list; 7 and -1 must be skipped without using up a program number
    // or adding to the returned count.
    CPresetFolder root{"Factory", {{"Empty", {}, {}}}, {0, 7, -1}};
    EXPECT_EQ(1, Builder().BuildPresetsMenu(menu, root, list, 7, 0, -1));
    const wl::HMENU factory = SubMenuOf(menu.GetNativeHandle(), "007 - Factory");
    ASSERT_NE(nullptr, factory);
    EXPECT_EQ((std::vector<std::string>{"007 - Empty", "007/000 - P0"}), MenuTexts(factory));
    const std::vector<MenuItem> empty = MenuItems(SubMenuOf(factory, "007 - Empty"));
    ASSERT_EQ(1U, empty.size());
    EXPECT_EQ("(None)", empty[0].text);
    EXPECT_TRUE(empty[0].grayed);
}

TEST_F(PresetsMenuBuilder, BankNumbersWiderThanThreeDigitsAreKept)
{
    // Three digits are a minimum width: 7 is padded to "007", while 1234 must not be cut.
    CPresetFolder root{"Big", {}, list.Add(1)};
    Builder().BuildPresetsMenu(menu, root, list, 1234, 0, -1);
    EXPECT_EQ((std::vector<std::string>{"1234 - Big"}), MenuTexts(menu.GetNativeHandle()));
}

TEST_F(PresetsMenuBuilder, ChoosingAnItemLoadsItsPreset)
{
    CPresetFolder root{"User", {{"Sub", {}, list.Add(2)}}, list.Add(1)};
    Builder().AddPresetItemsWithBanks(menu, root, list, -1, 0, -1, false);
    // Position 1 in "Sub" is P1 and the root's own preset is P2, so the paths must arrive in that
    // order.
    ChooseMenuItem(SubMenuOf(menu.GetNativeHandle(), "Sub"), 1);
    ChooseMenuItem(menu.GetNativeHandle(), "P2");
    EXPECT_EQ((std::vector<std::string>{list.GetAt(1)->GetPath(), list.GetAt(2)->GetPath()}), loaded);
}

TEST_F(PresetsMenuBuilder, FoldersBelowEightLevelsAreLeftOutWithOneLogLine)
{
    // Ten nested levels, each with one preset, twice.
    CPresetFolder root{"Root", {}, {}};
    for (int copy = 0; copy < 2; ++copy)
    {
        CPresetFolder chain{"L10", {}, list.Add(1)};
        // The chain is built from the inside out: each pass copies the previous chain into a new
        // parent, ending with L1 outermost.
        for (int level = 9; level >= 1; --level)
            chain = CPresetFolder{"L" + std::to_string(level), {chain}, list.Add(1)};
        root.children.push_back(chain);
    }
    // Two chains with eight kept levels of one preset give 16. Both chains are cut, yet one log
    // line is expected.
    EXPECT_EQ(16, Builder().AddPresetItemsWithBanks(menu, root, list, -1, 0, -1, false));
    wl::HMENU level = menu.GetNativeHandle();
    for (int depth = 1; depth <= CPresetsMenuBuilder::kMaxDepth; ++depth)
    {
        level = SubMenuOf(level, "L" + std::to_string(depth));
        ASSERT_NE(nullptr, level) << depth;
    }
    EXPECT_EQ(1U, MenuTexts(level).size()) << "the eighth level keeps its preset, not its sub-folder";
    EXPECT_EQ(1, log.GetTotalCount());
}

TEST_F(PresetsMenuBuilder, EntriesBeyondTheLimitAreLeftOutWithOneLogLine)
{
    // Folder A and its presets fill all entries but one, which the first
    // root preset takes.
    CPresetFolder root{"Root", {{"A", {}, list.Add(CPresetsMenuBuilder::kMaxEntries - 2)}}, list.Add(5)};
    EXPECT_EQ(CPresetsMenuBuilder::kMaxEntries - 1,
              Builder().AddPresetItemsWithBanks(menu, root, list, -1, 0, -1, false));
    const std::vector<std::string> top = MenuTexts(menu.GetNativeHandle());
    // A's presets end at P4093, so P4094 is the first of the root's five and the last entry that
    // fits.
    EXPECT_EQ((std::vector<std::string>{"A", "P4094"}), top);
    EXPECT_EQ(1, log.GetTotalCount());
}

TEST_F(PresetsMenuBuilder, EmptySubFoldersCountAgainstTheLimit)
{
    CPresetFolder root{"Root", {}, list.Add(13)};
    for (int i = 0; i < 20000; ++i)
        root.children.push_back(CPresetFolder{"F" + std::to_string(i), {}, {}});
    // Sub-folders are added before the folder's own presets, so the folders use up the limit and
    // none of the 13 presets gets in.
    EXPECT_EQ(0, Builder().AddPresetItemsWithBanks(menu, root, list, -1, 0, -1, false));
    EXPECT_EQ(static_cast<std::size_t>(CPresetsMenuBuilder::kMaxEntries),
              MenuTexts(menu.GetNativeHandle()).size());
    EXPECT_EQ(1, log.GetTotalCount());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
