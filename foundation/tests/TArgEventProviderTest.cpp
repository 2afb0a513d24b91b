/*
 * Checks an event provider that passes an argument to its listeners in the order they were added,
 * above all when the list changes during the walk. Listeners log a letter and the argument, so the
 * expected string gives the exact order of calls, nested ones included. Commands on the stack are
 * removed without deletion; those made with new are deleted through RemoveListener with true, and
 * a counter shows that it happened once.
 */
#include "foundation/core/TArgEventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using Orvik::Core::TArgEventProvider;
using Orvik::Core::TIArgCommand;

namespace
{
using Listener = TIArgCommand<int>;

class CFunctionArgCommand : public Listener
{
public:
    explicit CFunctionArgCommand(std::function<void(int)> action, int* destructions = nullptr)
        : m_action(std::move(action)), m_destructions(destructions)
    {
    }
    ~CFunctionArgCommand() override
    {
        if (m_destructions != nullptr)
        {
            ++*m_destructions;
        }
    }
    void Execute(int argument) override { m_action(argument); }

private:
    std::function<void(int)> m_action;
    int* m_destructions;
};

CFunctionArgCommand ArgLogger(std::string& log, char name)
{
    // log is held by reference and must outlive the command; an entry is the letter and the
    // number, such as A7.
    return CFunctionArgCommand([&log, name](int argument) { log += name + std::to_string(argument); });
}
} // namespace

TEST(ArgEventProviderNotification, PassesTheArgumentToEveryListenerInOrder)
{
    std::string log;
    CFunctionArgCommand a = ArgLogger(log, 'A');
    CFunctionArgCommand b = ArgLogger(log, 'B');
    TArgEventProvider<int> provider;
    provider.AddListener(&a);
    provider.Connect(&b);
    // Null is ignored, while a command added twice gets two entries and two calls.
    provider.AddListener(nullptr);
    provider.AddListener(&a);
    provider.Notify(7);
    EXPECT_EQ("A7B7A7", log);

    // RemoveListener takes the pointer by reference, so it needs a variable; with false it drops
    // the first entry only, leaving B, A.
    Listener* first = &a;
    provider.RemoveListener(first, false);
    log.clear();
    provider.Notify(1);
    EXPECT_EQ("B1A1", log);
    provider.RemoveAllOf(&a);
    log.clear();
    provider.Notify(2);
    EXPECT_EQ("B2", log);
}

TEST(ArgEventProviderRemoval, DeletingRemovesEveryEntryOfTheCommandAndDeletesItOnce)
{
    int destructions = 0;
    std::string log;
    Listener* twice = new CFunctionArgCommand([&log](int) { log += 'T'; }, &destructions);
    CFunctionArgCommand b = ArgLogger(log, 'B');
    TArgEventProvider<int> provider;
    provider.AddListener(twice);
    provider.AddListener(&b);
    provider.AddListener(twice);
    // With true both entries must go, or the second one would point to a deleted command; the
    // variable is set to null.
    provider.RemoveListener(twice, true);
    EXPECT_EQ(nullptr, twice);
    EXPECT_EQ(1, destructions);
    provider.Notify(3);
    EXPECT_EQ("B3", log);
}

TEST(ArgEventProviderChangesDuringNotification, ListenersRemovingThemselvesAndOthersKeepTheWalkGoing)
{
    std::string log;
    int destructions = 0;
    TArgEventProvider<int> provider;
    CFunctionArgCommand a = ArgLogger(log, 'A');
    CFunctionArgCommand d = ArgLogger(log, 'D');
    CFunctionArgCommand e = ArgLogger(log, 'E');
    // Declared ahead of the command so that the function can capture the variable it is stored in.
    Listener* self = nullptr;
    self = new CFunctionArgCommand(
        [&](int argument)
        {
            // Logs before the removal, which deletes the command whose function is running;
            // nothing captured is used afterwards.
            log += 'S' + std::to_string(argument);
            provider.RemoveListener(self, true);
        },
        &destructions);
    // C removes the one before it (already run) and the one after it (which
    // must not run) and appends E, which the same walk reaches.
    CFunctionArgCommand c(
        [&](int argument)
        {
            log += 'C' + std::to_string(argument);
            provider.RemoveAllOf(&a);
            provider.RemoveAllOf(&d);
            provider.AddListener(&e);
        });
    provider.AddListener(&a);
    provider.AddListener(self);
    provider.AddListener(&c);
    provider.AddListener(&d);

    provider.Notify(1);
    EXPECT_EQ("A1S1C1E1", log);
    EXPECT_EQ(1, destructions);
    EXPECT_EQ(nullptr, self);
    log.clear();
    // Leaves C alone in the list; it logs C2 and appends E, which the same walk then runs.
    provider.RemoveAllOf(&e);
    provider.Notify(2);
    EXPECT_EQ("C2E2", log) << "C appended E again";
}

TEST(ArgEventProviderReentry, EveryWalkKeepsItsOwnPosition)
{
    std::string log;
    TArgEventProvider<int> provider;
    CFunctionArgCommand a = ArgLogger(log, 'A');
    CFunctionArgCommand c = ArgLogger(log, 'C');
    int destructions = 0;
    Listener* b = nullptr;
    // B fires the event again with 2; in that nested walk A is run, B is
    // skipped, C is run and then removes B; the outer walk goes on to C.
    b = new CFunctionArgCommand(
        [&](int argument)
        {
            log += 'B' + std::to_string(argument);
            // If the nested walk ran B again, B would notify without end, so a listener that is
            // still running is skipped.
            provider.Notify(2);
        },
        &destructions);
    CFunctionArgCommand remover(
        [&](int argument)
        {
            // Acts in the nested walk only, so B is removed while its own call is still in
            // progress.
            if (argument == 2)
            {
                provider.RemoveListener(b, true);
            }
        });
    provider.AddListener(&a);
    provider.AddListener(b);
    provider.AddListener(&c);
    provider.AddListener(&remover);

    provider.Notify(1);
    EXPECT_EQ("A1B1A2C2C1", log);
    EXPECT_EQ(1, destructions);
    log.clear();
    provider.Notify(3);
    EXPECT_EQ("A3C3", log);
}

TEST(ArgEventProviderReentry, AListenerMayDestroyTheProvider)
{
    // Without nesting B destroys the provider in the first walk: A1B1. With nesting A starts a
    // second walk that skips A, and B destroys the provider there: A1B2. The outer walk must then
    // stop too, so neither B1 nor an entry of C appears.
    for (const bool nested : {false, true})
    {
        std::string log;
        auto* provider = new TArgEventProvider<int>;
        bool fired = false;
        CFunctionArgCommand a(
            [&](int argument)
            {
                log += 'A' + std::to_string(argument);
                if (nested && !fired)
                {
                    fired = true;
                    provider->Notify(2);
                }
            });
        CFunctionArgCommand b(
            [&](int argument)
            {
                log += 'B' + std::to_string(argument);
                delete provider;
                provider = nullptr;
            });
        CFunctionArgCommand c = ArgLogger(log, 'C');
        provider->AddListener(&a);
        provider->AddListener(&b);
        provider->AddListener(&c);
        provider->Notify(1);
        EXPECT_EQ(provider, nullptr);
        EXPECT_EQ(log, nested ? "A1B2" : "A1B1") << "nested " << nested;
    }
}

// A provider with many listeners finds them through an index: removing the
// first entry of a command or all of them, a listener removing itself and
// others while the walk runs, and a listener added twice behave as with few
// listeners, before and after the index is made.
TEST(ArgEventProviderRemoval, ManyListenersBehaveAsFew)
{
    // The silent entries log nothing, so each padding expects the same text; the first walk starts
    // with 5, 20 or 45 entries.
    for (const int padding : {0, 15, 40})
    {
        SCOPED_TRACE(padding);
        std::string log;
        TArgEventProvider<int> provider;
        CFunctionArgCommand silent([](int) {});
        CFunctionArgCommand a = ArgLogger(log, 'A');
        CFunctionArgCommand c = ArgLogger(log, 'C');
        CFunctionArgCommand d = ArgLogger(log, 'D');
        CFunctionArgCommand b(
            [&](int argument)
            {
                log += 'B' + std::to_string(argument);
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
        // B removes itself and C and appends D, so after A1 and B1 come the two later entries of
        // A, then D1.
        provider.Notify(1);
        EXPECT_EQ("A1B1A1A1D1", log);

        // The list is now A, padding, A, A, D; dropping the first A leaves two calls of it.
        Listener* first = &a;
        provider.RemoveListener(first, false);
        log.clear();
        provider.Notify(2);
        EXPECT_EQ("A2A2D2", log) << "the first entry of A went";
        provider.RemoveAllOf(&silent);
        provider.RemoveAllOf(&a);
        log.clear();
        provider.Notify(3);
        EXPECT_EQ("D3", log);
        // Added after D, so A now comes last.
        provider.AddListener(&a);
        log.clear();
        provider.Notify(4);
        EXPECT_EQ("D4A4", log);
    }
}
