/*
 * Checks a list of commands and child lists that runs its entries in the order they were added and
 * keeps the failed ones for the next Execute. Execute returns false while an entry still fails,
 * and Reset makes the finished entries pending again. CAttempt records runs and fails a set number
 * of times first; CHookedList can change the parent list in the middle of a pass. The last test
 * puts a bound on the time that mass removal takes.
 */
#include "skin/ui/CWidgetOpenList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Succeeds from the given attempt on and records each attempt.
class CAttempt : public Core::TIReturnCommand<bool>
{
public:
    CAttempt(std::vector<int>& log, int id, int succeedFrom)
        : m_log(log), m_id(id), m_succeedFrom(succeedFrom)
    {
    }
    bool Execute() override
    {
        m_log.push_back(m_id);
        // The current call counts, so a threshold of 1 succeeds at once and 2 fails exactly once.
        // The counter is never set back, so after a list's Reset the command succeeds straight
        // away.
        return ++m_attempts >= m_succeedFrom;
    }

private:
    std::vector<int>& m_log;
    int m_id;
    int m_succeedFrom;
    int m_attempts = 0;
};
} // namespace

// Entry 2 sits in the child list and fails once. The first pass still goes on to 3, the second
// runs 2 alone and the third runs nothing, leaving four log entries. Reset reaches into the child
// as well, so 1, 2 and 3 all run again.
TEST(WidgetOpenListTest, RunsPendingEntriesInOrderAndRetriesFailuresOnly)
{
    std::vector<int> log;
    CWidgetOpenList list;
    CWidgetOpenList child;
    list.AddCommand(new CAttempt(log, 1, 1));
    list.AddChild(&child);
    child.AddCommand(new CAttempt(log, 2, 2));
    list.AddCommand(new CAttempt(log, 3, 1));

    EXPECT_FALSE(list.Execute());
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(log.size(), 4U);

    list.Reset();
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 2, 1, 2, 3}));
}

TEST(WidgetOpenListTest, DisabledListRunsNothingAndPassesTheStateToChildren)
{
    std::vector<int> log;
    CWidgetOpenList list;
    CWidgetOpenList child;
    child.AddCommand(new CAttempt(log, 1, 1));
    list.AddChild(&child);
    list.SetEnabled(false);
    EXPECT_FALSE(child.IsEnabled());
    // False although no command failed: a disabled list reports that its work is not done.
    EXPECT_FALSE(list.Execute());
    EXPECT_TRUE(log.empty());
    // The state is handed down when SetEnabled is called. A child removed in between keeps the
    // disabled state, and enabling its former parent no longer reaches it. The parent is empty by
    // then, so its Execute succeeds.
    list.RemoveChild(&child);
    list.SetEnabled(true);
    EXPECT_FALSE(child.IsEnabled());
    EXPECT_TRUE(list.Execute());
    EXPECT_TRUE(log.empty());
}
// A child list that runs a hook when it runs.
class CHookedList : public CWidgetOpenList
{
public:
    bool Execute() override
    {
        // Counted before the hook, so the run is on record even if the hook takes this list out of
        // its parent.
        ++runs;
        if (hook)
            hook();
        return CWidgetOpenList::Execute();
    }
    std::function<void()> hook;
    int runs = 0;
};

TEST(WidgetOpenListTest, ChildrenRemovedOrAddedWhileTheListRunsKeepTheOrderOfTheOthers)
{
    CWidgetOpenList list;
    std::vector<std::unique_ptr<CHookedList>> children;
    for (int index = 0; index < 200; ++index)
    {
        children.push_back(std::make_unique<CHookedList>());
        list.AddChild(children.back().get());
    }
    CHookedList late;
    // The tenth child removes every other child, itself and those before it
    // included, and adds one at the end.
    children[9]->hook = [&]
    {
        for (std::size_t index = 0; index < children.size(); index += 2)
            list.RemoveChild(children[index].get());
        list.RemoveChild(children[9].get());
        list.AddChild(&late);
    };
    EXPECT_TRUE(list.Execute());
    for (std::size_t index = 0; index < children.size(); ++index)
    {
        // Children 0 to 9 have run by the time the hook is done, so they count one run even if
        // removed. From 10 on, just the odd ones are left to run.
        const bool kept = index % 2 == 1 && index != 9;
        EXPECT_EQ(children[index]->runs, index <= 9 || kept ? 1 : 0) << index;
    }
    // Added during the pass, yet still run in that same pass.
    EXPECT_EQ(late.runs, 1);
    // The 100 odd children, less number 9, plus the late one.
    EXPECT_EQ(list.GetCount(), 100U - 1U + 1U);

    list.Reset();
    children[9]->hook = nullptr;
    EXPECT_TRUE(list.Execute());
    for (std::size_t index = 0; index < children.size(); ++index)
    {
        const bool kept = index % 2 == 1 && index != 9;
        // The second pass adds one run for the kept children alone; removed ones stay at their old
        // count.
        EXPECT_EQ(children[index]->runs, (index <= 9 || kept ? 1 : 0) + (kept ? 1 : 0)) << index;
    }
    EXPECT_EQ(late.runs, 2);
}

// One removal takes away one of the two places, so the child still runs once.
TEST(WidgetOpenListTest, AChildAddedTwiceIsRemovedOnceFirstPlaceFirst)
{
    std::vector<int> log;
    CWidgetOpenList list;
    CHookedList child;
    list.AddChild(&child);
    list.AddCommand(new CAttempt(log, 1, 1));
    list.AddChild(&child);
    list.RemoveChild(&child);
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(child.runs, 1);
    EXPECT_EQ(log, (std::vector<int>{1}));
    list.RemoveChild(&child);
    // The child is already gone, so this call must change nothing. The command remains counted
    // although it has succeeded.
    list.RemoveChild(&child);
    EXPECT_EQ(list.GetCount(), 1U);
}

TEST(WidgetOpenListTest, RemovingEveryChildOfALongListTakesTimeInTheirNumber)
{
    // 200,000 removals from the front: a search or a shift per removal would
    // take minutes, not the watchdog's bound.
    CWidgetOpenList list;
    // Sized once up front: the list is given pointers to the elements, and growing the vector
    // would move them.
    std::vector<CWidgetOpenList> children(200000);
    for (CWidgetOpenList& child : children)
        list.AddChild(&child);
    // Started after the additions so that just the removals are timed.
    const auto start = std::chrono::steady_clock::now();
    for (CWidgetOpenList& child : children)
        list.RemoveChild(&child);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(list.GetCount(), 0U);
    EXPECT_TRUE(list.Execute());
}
} // namespace Orvik::AppEngine::Testing
