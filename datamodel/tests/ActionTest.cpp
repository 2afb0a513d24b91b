/*
 * Checks when an action runs its command, what it announces and when it deletes a command or icon
 * it owns. CReportingCommand serves both as the command under test and as an event listener, and
 * it counts deletions through a pointer to a local of the test, as FakeIcon does through a
 * reference. The harder cases have a command detach, replace or destroy its own action while it is
 * still running, so the order in which Execute touches its members afterwards matters.
 */
#include "datamodel/objects/CAction.h"
#include "datamodel/tests/NotificationCounter.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Orvik::Core::ICommand;
using Orvik::DataModel::Objects::CAction;
using Orvik::DataModel::Testing::NotificationCounter;

// A command that runs a callable and reports its own deletion.
class CReportingCommand : public ICommand
{
public:
    // The counter is borrowed and must outlive the command; null means that deletions are not
    // counted.
    CReportingCommand(std::function<void()> call, int* deletions = nullptr)
        : m_call(std::move(call)), m_deletions(deletions)
    {
    }
    ~CReportingCommand() override
    {
        m_alive = false;
        if (m_deletions != nullptr)
        {
            ++*m_deletions;
        }
    }
    void Execute() override
    {
        m_call();
        // Touching a member after the call fails under ASan when the command
        // was deleted while it ran.
        EXPECT_TRUE(m_alive);
    }

private:
    std::function<void()> m_call;
    int* m_deletions;
    bool m_alive = true;
};

// A null-size icon counting its deletions.
class FakeIcon : public Orvik::Graphics::I2DGraphics
{
public:
    // The counter is kept by reference, so it must be declared before any icon that uses it.
    explicit FakeIcon(int& deletions) : m_deletions(deletions) {}
    ~FakeIcon() override { ++m_deletions; }
    void Draw(Orvik::Graphics::IDrawSurface&) override {}
    bool IsOpaque(const Orvik::Core::C2DPoint&) const override { return false; }
    bool SetOpacity(double) override { return false; }
    Orvik::Core::C2DSize GetSize() const override { return {}; }
    Orvik::Core::IEventProvider& GetSizeChangedEvent() override { return m_event; }
    void SetSize(const Orvik::Core::C2DSize&) override {}
    Orvik::Core::TIArgEventProvider<const Orvik::Core::C2DRectangle&>& GetRedrawRequestEvent() override
    {
        return m_redraw;
    }
    I2DDrawer& GetDrawer() override { return *this; }
    bool IsTransparent() const override { return true; }
    void ExcludeFromClip(Orvik::Graphics::IDrawSurface&, const Orvik::Core::C2DPoint&,
                         const Orvik::Core::C2DRectangle&) override
    {
    }
    void SetScaleFactor(double) override {}

private:
    int& m_deletions;
    Orvik::Core::CEventProvider m_event;
    Orvik::Core::TArgEventProvider<const Orvik::Core::C2DRectangle&> m_redraw;
};

TEST(Action, ExecutionIsAnnouncedAtTheOutermostLevelOnly)
{
    int runs = 0;
    // The command has to exist before the action that takes it, so the nested call goes through a
    // pointer filled in afterwards.
    CAction* self = nullptr;
    CReportingCommand command(
        [&]
        {
            // Only the first run calls Execute again, which limits the nesting to two levels.
            if (++runs == 1)
            {
                self->Execute();
            }
        });
    CAction action(&command, false);
    self = &action;
    std::vector<bool> seen;
    CReportingCommand listener([&] { seen.push_back(action.IsExecuting()); });
    action.GetExecutingChangedEvent().Connect(&listener);
    action.Execute();
    EXPECT_EQ(runs, 2);
    // Two runs give one pair of notifications: the flag is already set when the event for the
    // start fires and already cleared when the one for the end fires.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(action.IsExecuting());
    // The listener is destroyed before the action, being declared later, so it must leave the
    // event first.
    action.GetExecutingChangedEvent().RemoveAllOf(&listener);
}

TEST(Action, DisabledOrDisconnectedActionsDoNothing)
{
    int runs = 0;
    int deletions = 0;
    CReportingCommand borrowed([&] { ++runs; }, &deletions);
    CAction action(&borrowed, false);
    NotificationCounter enabled(action.GetEnableChangedEvent());
    // The action starts enabled, so this changes nothing and fires nothing. The switch to false
    // and back to true then accounts for the count of 2.
    action.SetEnabled(true);
    EXPECT_EQ(enabled.count, 0);
    action.SetEnabled(false);
    action.Execute();
    EXPECT_EQ(runs, 0);
    action.SetEnabled(true);
    EXPECT_EQ(enabled.count, 2);
    action.Execute();
    EXPECT_EQ(runs, 1);
    // After this the action is still enabled but has no command, so Execute leaves the count at 1.
    action.Disconnect();
    action.Execute();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 0) << "a borrowed command stays alive";
}

TEST(Action, OwnedCommandsAreDeletedOnReplacementAndDestruction)
{
    int deletions = 0;
    {
        // Each way of losing an owned command adds one deletion: replacement gives 1, Disconnect
        // 2, and the action's destructor at the end of the block 3.
        CAction action(new CReportingCommand([] {}, &deletions), true);
        action.SetCommand(new CReportingCommand([] {}, &deletions), true);
        EXPECT_EQ(deletions, 1);
        action.Disconnect();
        EXPECT_EQ(deletions, 2);
        action.SetCommand(new CReportingCommand([] {}, &deletions), true);
    }
    EXPECT_EQ(deletions, 3);
}

TEST(Action, CommandThatDisconnectsOrReplacesItselfLivesUntilTheExecutionEnds)
{
    int deletions = 0;
    CAction action(nullptr, false);
    action.SetCommand(new CReportingCommand(
                          [&]
                          {
                              // Disconnect lets go of the command that is running. Deleting it
                              // here would destroy the callable in mid-call, so the count stays 0
                              // until Execute has finished with it.
                              action.Disconnect();
                              EXPECT_EQ(deletions, 0);
                          },
                          &deletions),
                      true);
    action.Execute();
    EXPECT_EQ(deletions, 1);

    int runs = 0;
    action.SetCommand(new CReportingCommand(
                          [&]
                          {
                              ++runs;
                              // The new command waits for the next Execute: the first adds 1, the
                              // second adds 10, hence 11 in the end. The deletion count of 2
                              // covers the disconnected command above and the one replaced here.
                              action.SetCommand(new CReportingCommand([&] { runs += 10; }, &deletions), true);
                          },
                          &deletions),
                      true);
    action.Execute();
    EXPECT_EQ(deletions, 2);
    action.Execute();
    EXPECT_EQ(runs, 11);
}

TEST(Action, ActionDestroyedByItsCommandStopsCleanly)
{
    int deletions = 0;
    int afterNotifications = 0;
    // On the heap because its own command deletes it. Execute must then return without touching
    // the action's members or firing the event for the end, since both went with the action.
    auto* action = new CAction(nullptr, false);
    action->SetCommand(new CReportingCommand([&] { delete action; }, &deletions), true);
    CReportingCommand listener([&] { ++afterNotifications; });
    action->GetExecutingChangedEvent().Connect(&listener);
    action->Execute();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(afterNotifications, 1) << "only the start was announced";

    // Here the deletion comes from one level deeper: inner runs outer, whose command deletes inner
    // while inner's Execute is still on the stack. Only inner's command has the counter, so the
    // total rises from 1 to 2.
    CAction outer(nullptr, false);
    auto* inner = new CAction(nullptr, false);
    inner->SetCommand(new CReportingCommand([&] { outer.Execute(); }, &deletions), true);
    outer.SetCommand(new CReportingCommand([&] { delete inner; }), true);
    inner->Execute();
    EXPECT_EQ(deletions, 2) << "destroyed by another action's command";
}

TEST(Action, DescriptionOwnsItsIcon)
{
    int deletions = 0;
    CAction action(nullptr, false);
    FakeIcon borrowed(deletions);
    action.GetActionInfo().SetIcon(&borrowed, false);
    EXPECT_EQ(action.GetInfo().GetIcon(), &borrowed);
    NotificationCounter counter(action.GetActionInfo().GetEventProvider());
    // Replacing the borrowed icon leaves the count at 0; replacing the owned one with null deletes
    // it and gives 1. Both icons share the counter, so a deletion of the wrong one would show.
    action.GetActionInfo().SetIcon(new FakeIcon(deletions), true);
    EXPECT_EQ(deletions, 0);
    action.GetActionInfo().SetIcon(nullptr, false);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(counter.count, 0) << "icons change without notification";
}
} // namespace
