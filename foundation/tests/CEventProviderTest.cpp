/*
 * Checks a provider that runs connected commands in the order they were added, and a wrapper that
 * passes on the events of another provider. The listeners append a letter to a shared string, so
 * one comparison shows who ran, how often and in which order. The harder cases change the provider
 * from inside a notification: listeners remove or delete themselves and others, add new ones,
 * notify again or destroy the provider. The provider does not own its listeners and deletes one
 * only when told to.
 */
#include "foundation/core/CEventProvider.h"
#include "foundation/core/CEventProviderWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using Orvik::Core::CEventProvider;
using Orvik::Core::CEventProviderWrapper;
using Orvik::Core::ICommand;

namespace
{
// A listener that runs a function and counts its own destruction.
class CFunctionCommand : public ICommand
{
public:
    // The counter is optional and is not owned; it must outlive the command, whose destructor
    // raises it.
    explicit CFunctionCommand(std::function<void()> action, int* destructions = nullptr)
        : m_action(std::move(action)), m_destructions(destructions)
    {
    }
    ~CFunctionCommand() override
    {
        if (m_destructions != nullptr)
        {
            ++*m_destructions;
        }
    }
    void Execute() override { m_action(); }

private:
    std::function<void()> m_action;
    int* m_destructions;
};

// A listener that appends its name to a shared log.
CFunctionCommand Logger(std::string& log, char name)
{
    // The letter is copied but the log is held by reference, so the string must outlive every run
    // of the command.
    return CFunctionCommand([&log, name] { log += name; });
}
} // namespace

// Notifying without listeners does nothing. AddListener and Connect append to the same list, a
// null listener is ignored, and a second entry of the same command keeps its own place, which
// gives "ABA".
TEST(EventProviderNotification, RunsListenersInConnectionOrderAndTwiceWhenAddedTwice)
{
    std::string log;
    CFunctionCommand a = Logger(log, 'A');
    CFunctionCommand b = Logger(log, 'B');
    CEventProvider provider;
    provider.Notify();
    EXPECT_EQ("", log);

    provider.AddListener(&a);
    provider.Connect(&b);
    provider.AddListener(nullptr);
    provider.AddListener(&a);
    provider.Notify();
    EXPECT_EQ("ABA", log);
}

// A notification sent while the provider is disabled is lost, not kept for later: after enabling,
// one Notify gives a single "A".
TEST(EventProviderNotification, DisabledProviderExecutesNothingUntilEnabledAgain)
{
    std::string log;
    CFunctionCommand a = Logger(log, 'A');
    CEventProvider provider;
    provider.AddListener(&a);
    provider.SetEnabled(false);
    provider.Notify();
    EXPECT_EQ("", log);
    provider.SetEnabled(true);
    provider.Notify();
    EXPECT_EQ("A", log);
}

// From A, B, A the single removal leaves B, A, so it is the earliest entry that goes. RemoveAllOf
// then drops both entries of A at once.
TEST(EventProviderRemoval, RemoveListenerTakesTheFirstEntryAndRemoveAllOfEvery)
{
    std::string log;
    CFunctionCommand a = Logger(log, 'A');
    CFunctionCommand b = Logger(log, 'B');
    CEventProvider provider;
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&a);

    ICommand* listener = &a;
    provider.RemoveListener(listener, false);
    EXPECT_EQ(&a, listener) << "the pointer stays when the command is not deleted";
    provider.Notify();
    EXPECT_EQ("BA", log);

    provider.AddListener(&a);
    provider.RemoveAllOf(&a);
    log.clear();
    provider.Notify();
    EXPECT_EQ("B", log);

    // A null command is ignored by both removals, even when deletion is asked for.
    ICommand* none = nullptr;
    provider.RemoveListener(none, true);
    provider.RemoveAllOf(nullptr);
    log.clear();
    provider.Notify();
    EXPECT_EQ("B", log);
}

// Removing with deletion has to drop all entries of the command, not just the first, or the next
// Notify would call a deleted object. The pointer is passed by reference and comes back as null.
TEST(EventProviderRemoval, DeletingRemovesEveryEntryOfTheCommandAndDeletesItOnce)
{
    int destructions = 0;
    std::string log;
    ICommand* twice = new CFunctionCommand([&log] { log += 'T'; }, &destructions);
    CFunctionCommand b = Logger(log, 'B');
    CEventProvider provider;
    provider.AddListener(twice);
    provider.AddListener(&b);
    provider.AddListener(twice);

    provider.RemoveListener(twice, true);
    EXPECT_EQ(nullptr, twice);
    EXPECT_EQ(1, destructions);
    provider.Notify();
    EXPECT_EQ("B", log) << "no entry of the deleted command is left";
}

// The caller hands the command over with true, so it is deleted even though the provider never had
// it.
TEST(EventProviderRemoval, DeletingACommandThatIsNotConnectedStillDeletesIt)
{
    int destructions = 0;
    ICommand* stray = new CFunctionCommand([] {}, &destructions);
    CEventProvider provider;
    provider.RemoveListener(stray, true);
    EXPECT_EQ(nullptr, stray);
    EXPECT_EQ(1, destructions);
}

// The listener is a local object, so a provider that deleted its listeners would break here, and
// the count would show it.
TEST(EventProviderRemoval, DestructionForgetsListenersWithoutRunningOrDeletingThem)
{
    int destructions = 0;
    int runs = 0;
    CFunctionCommand listener([&runs] { ++runs; }, &destructions);
    {
        CEventProvider provider;
        provider.AddListener(&listener);
    }
    EXPECT_EQ(0, destructions);
    EXPECT_EQ(0, runs);
}

TEST(EventProviderChangesDuringNotification, ListenerRemovingItselfIsNotTouchedAndTheNextStillRuns)
{
    std::string log;
    int destructions = 0;
    CEventProvider provider;
    CFunctionCommand a = Logger(log, 'A');
    ICommand* self = nullptr;
    // The lambda captures the variable, not its value, because the pointer is assigned only after
    // the lambda is made. The removal must be its last step, since it destroys the running
    // command.
    self = new CFunctionCommand(
        [&]
        {
            log += 'S';
            provider.RemoveListener(self, true);
        },
        &destructions);
    CFunctionCommand c = Logger(log, 'C');
    provider.AddListener(&a);
    provider.AddListener(self);
    provider.AddListener(&c);

    provider.Notify();
    EXPECT_EQ("ASC", log);
    EXPECT_EQ(1, destructions);
    EXPECT_EQ(nullptr, self);
    provider.Notify();
    // The second walk adds only "AC" to the first "ASC", as S is gone.
    EXPECT_EQ("ASCAC", log);
}

TEST(EventProviderChangesDuringNotification, RemovingOtherListenersAndAddingNewOnes)
{
    std::string log;
    CEventProvider provider;
    CFunctionCommand a = Logger(log, 'A');
    CFunctionCommand c = Logger(log, 'C');
    CFunctionCommand d = Logger(log, 'D');
    CFunctionCommand e = Logger(log, 'E');
    // B removes the listener before it (already run) and the one after it
    // (which must not run), and appends E, which the same walk reaches.
    CFunctionCommand b(
        [&]
        {
            log += 'B';
            provider.RemoveAllOf(&a);
            provider.RemoveAllOf(&c);
            provider.AddListener(&e);
        });
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&c);
    provider.AddListener(&d);

    provider.Notify();
    EXPECT_EQ("ABDE", log);
    // B adds E on each run. Without this removal E would be in the list twice and the second walk
    // would end in "EE".
    provider.RemoveAllOf(&e);
    log.clear();
    provider.Notify();
    EXPECT_EQ("BDE", log);
}

// A runs, then B, whose nested walk runs A, skips the still running B and runs C. The outer walk
// then stops, so C runs once and the log is "ABAC", not "ABACC".
TEST(EventProviderReentry, NestedNotifySkipsTheRunningListenerAndEndsTheOuterWalk)
{
    std::string log;
    CEventProvider provider;
    CFunctionCommand a = Logger(log, 'A');
    bool fired = false;
    CFunctionCommand b(
        [&]
        {
            log += 'B';
            if (!fired)
            {
                // Set before notifying so that B fires only once, and the later Notify runs a
                // plain walk.
                fired = true;
                provider.Notify();
            }
        });
    CFunctionCommand c = Logger(log, 'C');
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&c);

    provider.Notify();
    EXPECT_EQ("ABAC", log);
    log.clear();
    provider.Notify();
    EXPECT_EQ("ABC", log) << "the busy marks were cleared";
}

TEST(EventProviderReentry, NestedWalkMayRemoveTheListenerThatFiredIt)
{
    std::string log;
    int destructions = 0;
    CEventProvider provider;
    ICommand* b = nullptr;
    bool fired = false;
    // In the nested walk A removes and deletes B, whose Execute is still on
    // the stack; the outer walk must not touch B's entry afterwards.
    CFunctionCommand a(
        [&]
        {
            log += 'A';
            if (fired)
            {
                provider.RemoveListener(b, true);
            }
        });
    // Created after A, which reaches it through the captured pointer, so that pointer must be set
    // before the first Notify.
    b = new CFunctionCommand(
        [&]
        {
            log += 'B';
            fired = true;
            // Must stay the last step: when it returns, A has deleted this command together with
            // the lambda and its captures.
            provider.Notify();
        },
        &destructions);
    CFunctionCommand c = Logger(log, 'C');
    provider.AddListener(&a);
    provider.AddListener(b);
    provider.AddListener(&c);

    provider.Notify();
    // The outer walk runs A and B; the nested one runs A, which deletes B, and then C. The outer
    // walk does not run C again.
    EXPECT_EQ("ABAC", log);
    EXPECT_EQ(1, destructions);
    log.clear();
    fired = false;
    provider.Notify();
    EXPECT_EQ("AC", log);
}

TEST(EventProviderWrapper, RefiresTheWrappedEventAndKeepsItsListenersWhenSwitched)
{
    std::string log;
    CFunctionCommand client = Logger(log, 'W');
    CFunctionCommand direct = Logger(log, 'd');
    CEventProvider first;
    CEventProvider second;
    second.AddListener(&direct);
    {
        CEventProviderWrapper wrapper;
        wrapper.AddListener(&client);
        // Without a wrapped provider the wrapper is connected to nothing, so the first provider's
        // event does not reach its listener.
        first.Notify();
        EXPECT_EQ("", log);

        wrapper.SetWrapped(&first);
        first.Notify();
        EXPECT_EQ("W", log);

        wrapper.SetWrapped(&second);
        first.Notify();
        EXPECT_EQ("W", log) << "the connection left the first provider";
        second.Notify();
        // The direct listener joined the second provider before the wrapper did, so "d" comes
        // ahead of "W".
        EXPECT_EQ("WdW", log);

        // Firing the wrapper runs its own listeners only and does not go back to the wrapped
        // provider, so no "d" is added.
        wrapper.Notify();
        EXPECT_EQ("WdWW", log);

        wrapper.SetWrapped(nullptr);
        second.Notify();
        EXPECT_EQ("WdWWd", log);
        // Wrapped again so that the wrapper is destroyed while connected. A connection left behind
        // would make the Notify after the block call a dead object.
        wrapper.SetWrapped(&second);
    }
    // The destroyed wrapper disconnected itself.
    log.clear();
    second.Notify();
    EXPECT_EQ("d", log);
}

// A listener deleting the provider's owner (a click that closes its window):
// the walk stops, also the walk a nested notification interrupted.
TEST(EventProviderReentry, AListenerMayDestroyTheProvider)
{
    // Plain, A runs and B deletes the provider. Nested, A notifies from within its run, the inner
    // walk skips A, and B deletes the provider with two walks on the stack. C must not run either
    // way, so both give "AB".
    for (const bool nested : {false, true})
    {
        std::string log;
        auto* provider = new CEventProvider;
        bool fired = false;
        CFunctionCommand a(
            [&]
            {
                log += 'A';
                if (nested && !fired)
                {
                    fired = true;
                    provider->Notify();
                }
            });
        CFunctionCommand b(
            [&]
            {
                log += 'B';
                delete provider;
                // Cleared at once, because the variable is shared with A and with the check after
                // Notify.
                provider = nullptr;
            });
        CFunctionCommand c = Logger(log, 'C');
        provider->AddListener(&a);
        provider->AddListener(&b);
        provider->AddListener(&c);
        provider->Notify();
        EXPECT_EQ(provider, nullptr);
        EXPECT_EQ(log, "AB") << "nested " << nested;
    }
}

// A provider with many listeners finds them through an index: removing the
// first entry of a command or all of them, a listener removing itself and
// others while the walk runs, and a listener added twice behave as with few
// listeners, before and after the index is made.
TEST(EventProviderRemoval, ManyListenersBehaveAsFew)
{
    // With the five entries of A, B and C the lists hold 5, 20 and 45 listeners. The silent ones
    // leave no letter, so the expected logs are the same for each size.
    for (const int padding : {0, 15, 40})
    {
        SCOPED_TRACE(padding);
        std::string log;
        CEventProvider provider;
        CFunctionCommand silent([] {});
        CFunctionCommand a = Logger(log, 'A');
        CFunctionCommand c = Logger(log, 'C');
        CFunctionCommand d = Logger(log, 'D');
        CFunctionCommand b(
            [&]
            {
                log += 'B';
                provider.RemoveAllOf(&b);
                provider.RemoveAllOf(&c);
                provider.AddListener(&d);
            });
        provider.AddListener(&a);
        for (int i = 0; i < padding; ++i)
        {
            provider.AddListener(&silent);
        }
        provider.AddListener(&b);
        provider.AddListener(&a);
        provider.AddListener(&c);
        provider.AddListener(&a);
        provider.Notify();
        // A runs, then B removes itself and C and appends D; the two later entries of A follow,
        // and the same walk still reaches D.
        EXPECT_EQ("ABAAD", log);

        ICommand* first = &a;
        provider.RemoveListener(first, false);
        log.clear();
        provider.Notify();
        // A, A and D remain besides the silent ones. D stays last, so the entry of A that went was
        // the one at the front.
        EXPECT_EQ("AAD", log) << "the first entry of A went";
        provider.RemoveAllOf(&silent);
        provider.RemoveAllOf(&a);
        log.clear();
        provider.Notify();
        EXPECT_EQ("D", log);
        provider.AddListener(&a);
        log.clear();
        provider.Notify();
        // A command added again after all its entries were removed goes to the end of the list,
        // behind D.
        EXPECT_EQ("DA", log);
    }
}
