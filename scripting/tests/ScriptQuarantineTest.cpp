#include "scripting/ScriptLimits.h"
#include "scripting/ScriptMemory.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::AngelScriptEngine
{
namespace
{
constexpr const char* kQuarantineScripts = R"(
int destroyed;
class Holder { int v; ~Holder() { destroyed++; } }
Holder@ gc;
array<int>@ sorted;
void churn() { for (int i = 0; i < 1000; i++) { Holder h; array<int> a(4); } }
int nested() { int before = destroyed; exec("@gc = null; churn();"); return destroyed - before; }
int freedMeanwhile;
bool stillKept;
void g(int b, int &inout a) { freedMeanwhile = b; stillKept = kept(a); a = 5; }
bool droppingLess(const int &in a, const int &in b) { @sorted = null; churn(); return a < b; }
void readyThenWait() { Thread::Send(any(1)); Thread::ReceiveForever(); }
dictionary gd;
dictionary other;
void churn60() { for (int i = 0; i < 15; i++) { string s; s.resize(4 << 20); } }
void clearD(dictionaryValue &v) { gd.deleteAll(); churn60(); v = 5; }
)";

CScriptQuarantine* g_quarantine = nullptr;

asQWORD QuarantinedBytes()
{
    return g_quarantine->GetBytes();
}

// Whether the referenced memory was freed and is kept from reuse (the
// library's own writes through a stale reference are not seen by ASan).
bool Kept(const int& value)
{
    return g_quarantine->Holds(&value);
}

class ScriptQuarantine : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        CScriptTest::SetUp();
        g_quarantine = &static_cast<CScriptHeap*>(engine.GetEngine()->GetUserData(kHeapUserData))->Quarantine();
        ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("uint64 quarantined()", asFUNCTION(QuarantinedBytes),
                                                            asCALL_CDECL),
                  0);
        ASSERT_GE(
            engine.GetEngine()->RegisterGlobalFunction("bool kept(int &inout)", asFUNCTION(Kept), asCALL_CDECL), 0);
        ASSERT_TRUE(Build(kQuarantineScripts)) << log.All();
    }
    void TearDown() override { g_quarantine = nullptr; }
};

// Between two statements of a run's only frame nothing can reach what the
// run freed: a loop there reuses its memory.
TEST_P(ScriptQuarantine, ALoopInTheRunsOnlyFrameReusesWhatItFrees)
{
    EXPECT_EQ(Evaluate(R"(for (int i = 0; i < 100000; i++) { Holder h; array<int> a(4); }
        return quarantined() < 65536 ? "reused" : "kept " + formatInt(int64(quarantined()));)"),
              "reused");
}

// Threads blocked in a receive from their only frame hold no reference: the
// run's end empties the quarantine although they live.
TEST_P(ScriptQuarantine, IsEmptiedWhileThreadsWaitHoldingNoReference)
{
    EXPECT_EQ(Evaluate(R"(array<Thread@> waiting;
        for (int i = 0; i < 4; i++) { waiting.insertLast(Thread::CreateThread(readyThenWait)); waiting[i].run(); }
        for (int i = 0; i < 4; i++) waiting[i].receive();
        churn(); return quarantined() > 0 ? "kept" : "none";)"),
              "kept");
    EXPECT_EQ(g_quarantine->GetBytes(), 0U);
    engine.Reset();
}

// References a frame below holds keep what they reach from reuse: an
// argument taken before a later one runs a nested run that frees its target,
// and a sort's comparison whose arguments point into the array it drops.
TEST_P(ScriptQuarantine, ReferencesOfOuterFramesKeepTheirTargets)
{
    EXPECT_EQ(Evaluate("@gc = Holder(); destroyed = 0; g(nested(), gc.v); churn(); return formatInt(freedMeanwhile) + (stillKept ? \" kept\" : \" reused\");"),
              "1001 kept")
        << log.All();
    EXPECT_EQ(Evaluate(R"(@sorted = array<int> = {3, 1, 2, 5, 4};
        sorted.sort(droppingLess); churn(); return sorted is null ? "dropped" : "kept";)"),
              "dropped")
        << log.All();
}

// An entry's value erased while a reference parameter points at it, then
// 60 MiB of strings freed (within the quarantine's bound): the write through
// the reference changes nothing live.
TEST_P(ScriptQuarantine, AReferenceWithinTheBoundWritesIntoNothingLive)
{
    EXPECT_EQ(Evaluate(R"(gd.set("k", 1); other.set("x", 2); clearD(gd["k"]);
        return formatInt(int(other["x"])) + formatInt(gd.getSize());)"),
              "20")
        << log.All();
}

INSTANTIATE_TEST_SUITE_P(Bindings, ScriptQuarantine, ::testing::Values(Testing::EBinding::Native),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
