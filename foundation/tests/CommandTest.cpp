/*
 * Runs command objects that bind a target object to one of its member functions, and checks the
 * effects left on the target. Commands are called directly or through the interfaces ICommand and
 * TIArgCommand, with arguments and results passed along where the member has them. The wrapper
 * stores an argument beforehand, which turns a one-argument command into one that runs without
 * arguments. Its last tests count destructions to settle who deletes a pointer argument.
 */
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TArgCommandWrapper.h"
#include "foundation/core/TArgReturnCommand.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TConstArgCommand.h"
#include "foundation/core/TConstCommand.h"
#include "foundation/core/TReturnCommand.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvik::Core;

namespace
{
// Records calls so the tests can see them: the log keeps their order and values, and the counter
// sums the const calls.
class CCommandTarget
{
public:
    void Touch() { m_log += "touch;"; }
    void Add(int value) { m_log += "add" + std::to_string(value) + ";"; }
    bool IsReady() { return m_ready; }
    bool Accept(const std::string& text) { return text == "yes"; }

    void Read() const { ++m_reads; }
    void ReadWith(int value) const { m_reads += value; }

    std::string m_log;
    bool m_ready = true;
    // Mutable because the const members bound by the const commands have to leave a trace.
    mutable int m_reads = 0;
};

struct CArgument
{
    explicit CArgument(int* destructions) : m_destructions(destructions) {}
    ~CArgument() { ++*m_destructions; }
    int* m_destructions;
};

// Keeps the pointer it was last handed without owning it.
class CArgumentSink
{
public:
    void Take(CArgument* argument) { m_last = argument; }
    CArgument* m_last = nullptr;
};
} // namespace

TEST(MemberCommands, CallTheBoundMemberOnTheBoundObject)
{
    CCommandTarget target;
    TCommand<CCommandTarget> touch(&target, &CCommandTarget::Touch);
    ICommand& asCommand = touch;
    asCommand.Execute();

    TArgCommand<CCommandTarget, int> add(&target, &CCommandTarget::Add);
    TIArgCommand<int>& asArgCommand = add;
    asArgCommand.Execute(4);
    EXPECT_EQ("touch;add4;", target.m_log);

    const CCommandTarget& constTarget = target;
    TConstCommand<CCommandTarget> read(&constTarget, &CCommandTarget::Read);
    read.Execute();
    TConstArgCommand<CCommandTarget, int> readWith(&constTarget, &CCommandTarget::ReadWith);
    readWith.Execute(5);
    // Read adds 1 and ReadWith adds 5, giving 6.
    EXPECT_EQ(6, target.m_reads);

    TReturnCommand<CCommandTarget, bool> ready(&target, &CCommandTarget::IsReady);
    EXPECT_TRUE(ready.Execute());
    // Changed after binding: the command sees it because it works on the target itself, not on a
    // copy.
    target.m_ready = false;
    EXPECT_FALSE(ready.Execute());

    TArgReturnCommand<CCommandTarget, bool, const std::string&> accept(&target, &CCommandTarget::Accept);
    EXPECT_TRUE(accept.Execute("yes"));
    EXPECT_FALSE(accept.Execute("no"));
}

TEST(ArgCommandWrapper, ExecutesTheArgumentCommandWithTheStoredValue)
{
    CCommandTarget target;
    TArgCommandWrapper<TArgCommand<CCommandTarget, int>> wrapper(&target, &CCommandTarget::Add, 9);
    ICommand& command = wrapper;
    command.Execute();
    // A second run shows that the stored 9 is not used up by the first.
    command.Execute();
    EXPECT_EQ("add9;add9;", target.m_log);
}

TEST(ArgCommandWrapper, DeletesAHandedOverPointerArgumentOnlyWhenItOwnsIt)
{
    int destructions = 0;
    CArgumentSink sink;
    // A local object, so the wrapper must not delete it. It is destroyed at the end of the test,
    // after the counts are checked.
    CArgument kept(&destructions);
    {
        TArgCommandWrapper<TArgCommand<CArgumentSink, CArgument*>> borrowing(&sink, &CArgumentSink::Take,
                                                                             &kept);
        borrowing.Execute();
        EXPECT_EQ(&kept, sink.m_last);
    }
    EXPECT_EQ(0, destructions);
    {
        // The final true hands the new object over to the wrapper, which deletes it at the end of
        // this block. The sink's pointer is not to be used after that.
        TArgCommandWrapper<TArgCommand<CArgumentSink, CArgument*>> owning(&sink, &CArgumentSink::Take,
                                                                          new CArgument(&destructions), true);
        owning.Execute();
    }
    EXPECT_EQ(1, destructions);
}
