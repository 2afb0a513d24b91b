/*
 * Checks a list that owns the commands added to it: a run executes and deletes them in order, and
 * the destructor runs what is left. Removing a command hands it back to the caller, who then has
 * to delete it, even when this happens during a run.
 */
#include "system/CLockedCommandList.h"

#include "system/tests/ThreadTestDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::System
{
namespace
{
using Testing::CFunctionCommand;

TEST(CleanUpCommandList, RunAllExecutesAndDeletesInOrderAndRemoveTakesEveryEntry)
{
    CLockedCommandList list;
    std::string order;
    auto* first = new CFunctionCommand([&] { order += "a"; });
    auto* removed = new CFunctionCommand([&] { order += "x"; });
    auto* last = new CFunctionCommand([&] { order += "b"; });
    list.Add(first);
    list.Add(removed);
    list.Add(last);
    // The same command is now in the list twice. Remove has to take both entries, or the run would
    // reach a deleted object.
    list.Add(removed);
    list.Remove(removed);
    delete removed;
    list.RunAll();
    EXPECT_EQ(order, "ab");
    list.RunAll();
    EXPECT_EQ(order, "ab") << "the list is empty after a run";
}

TEST(CleanUpCommandList, ACommandMayRemoveItselfAndOthersWhileTheListRuns)
{
    CLockedCommandList list;
    std::string order;
    CFunctionCommand* self = nullptr;
    CFunctionCommand* other = nullptr;
    self = new CFunctionCommand(
        [&]
        {
            order += "s";
            list.Remove(self);
            list.Remove(other);
            // Added after "l" is already queued, so it runs last in the same run, giving "sla".
            list.Add(new CFunctionCommand([&] { order += "a"; }));
        });
    other = new CFunctionCommand([&] { order += "o"; });
    list.Add(self);
    list.Add(other);
    list.Add(new CFunctionCommand([&] { order += "l"; }));
    list.RunAll();
    EXPECT_EQ(order, "sla") << "a removed command does not run; one added meanwhile does";
    // Removed commands are the remover's again, the running one included.
    delete self;
    delete other;
}

TEST(CleanUpCommandList, WhatIsLeftRunsWhenTheListGoes)
{
    int runs = 0;
    {
        CLockedCommandList list;
        // Never run explicitly, so the count can rise only through the list's destructor at the
        // end of this scope.
        list.Add(new CFunctionCommand([&] { ++runs; }));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(&CLockedCommandList::GetInstance(), &CLockedCommandList::GetInstance());
}
} // namespace
} // namespace Orvik::System
