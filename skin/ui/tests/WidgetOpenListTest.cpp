#include "skin/ui/CWidgetOpenList.h"

#include <gtest/gtest.h>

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
        return ++m_attempts >= m_succeedFrom;
    }

private:
    std::vector<int>& m_log;
    int m_id;
    int m_succeedFrom;
    int m_attempts = 0;
};
} // namespace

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
    EXPECT_FALSE(list.Execute());
    EXPECT_TRUE(log.empty());
    list.RemoveChild(&child);
    list.SetEnabled(true);
    EXPECT_FALSE(child.IsEnabled());
    EXPECT_TRUE(list.Execute());
    EXPECT_TRUE(log.empty());
}
} // namespace Orvik::AppEngine::Testing
