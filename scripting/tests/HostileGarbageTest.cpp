#include "scripting/guards/ScriptCollection.h"
#include "scripting/tests/GarbageChainShapes.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::CWatchdog;
using Testing::kChainFunctions;
using Testing::kChainKinds;
using Testing::kError;
using Testing::SChainKind;

constexpr int kChainNodes = 40000;
constexpr int kUnloadedChainNodes = 80000;

class HostileGarbage : public ::testing::TestWithParam<SChainKind>
{
protected:
    void Start(const std::string& script)
    {
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        ASSERT_TRUE(engine.AddScriptSection("chain", script.c_str(), nullptr, 0) && engine.Build(nullptr))
            << log.All();
    }
    bool Run(const std::string& code)
    {
        const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "run", 1));
        return script != nullptr && script->Run(nullptr);
    }
    std::size_t Held() const { return CollectedObjects(*engine.GetEngine()); }

    Testing::CScriptLog log;
    CASEngine engine;
};

// A dropped chain is collected within a few of the collector's steps per
// node, however its nodes are linked (the library alone frees one node per
// pass over its objects).
TEST_P(HostileGarbage, DroppedChainIsCollectedInStepsLinearInItsLength)
{
    Start(std::string(GetParam().script) + kChainFunctions);
    const CWatchdog watchdog("a dropped chain");
    ASSERT_TRUE(Run("build(" + std::to_string(kChainNodes) + ");")) << log.All();
    ASSERT_TRUE(Run("drop();")) << log.All();
    ASSERT_GE(Held(), std::size_t(kChainNodes));
    constexpr std::size_t kStepsPerNode = 10;
    CollectInSteps(*engine.GetEngine(), kStepsPerNode * kChainNodes);
    EXPECT_LT(Held(), std::size_t(kChainNodes) / 100);
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

// Unload frees a chain kept by a global at once, and the engine goes.
TEST_P(HostileGarbage, UnloadReleasesTheEngineWithAKeptChain)
{
    Start(std::string(GetParam().script) + kChainFunctions);
    const CWatchdog watchdog("a chain at unload");
    ASSERT_TRUE(Run("build(" + std::to_string(kUnloadedChainNodes) + ");")) << log.All();
    engine.Reset();
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

// A script that keeps nothing of its runs never meets "Out of memory" nor
// the reference bound, however many runs it makes (the garbage of a few
// runs reaches the bound).
TEST_P(HostileGarbage, RunsThatKeepNothingNeverRunOutOfMemory)
{
    Start(std::string(GetParam().script) + kChainFunctions);
    const CWatchdog watchdog("runs that keep nothing");
    for (int run = 0; run < 8; ++run)
    {
        ASSERT_TRUE(Run("local(" + std::to_string(kChainNodes) + ");")) << "run " << run << "\n" << log.All();
    }
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileGarbage, ::testing::ValuesIn(kChainKinds),
                         [](const ::testing::TestParamInfo<SChainKind>& info) { return info.param.name; });

class HostileGarbageShapes : public HostileGarbage
{
};

// Each node's array member is grown while the heap is full of garbage: a
// growth the heap refuses leaves the array whole, and the collector never
// meets an array without its buffer.
TEST_F(HostileGarbageShapes, ArraysGrownAtTheBoundStayWhole)
{
    Start(R"(
class ANode { array<ANode@> next; }
void garbageArr() { ANode@ h; for (int i = 0; i < 40000; i++) { ANode k; k.next.insertLast(h); @h = k; } }
)");
    const CWatchdog watchdog("arrays grown at the bound");
    for (int run = 0; run < 12; ++run)
    {
        EXPECT_TRUE(Run("garbageArr();")) << "run " << run << "\n" << log.All();
    }
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

// A chain of handle members that each run makes and drops, run after run.
TEST_F(HostileGarbageShapes, ManyRunsThatDropAChainNeverRunOutOfMemory)
{
    Start(R"(
class HNode { HNode@ next; }
bool garbageChain() { HNode@ h; for (int i = 0; i < 40000; i++) { HNode k; @k.next = h; @h = k; } return true; }
)");
    const CWatchdog watchdog("runs that drop a chain");
    for (int run = 0; run < 20; ++run)
    {
        EXPECT_TRUE(Run("garbageChain();")) << "run " << run << "\n" << log.All();
    }
    EXPECT_EQ(log.Count(kError), 0) << log.All();
}

// At unload, a destructor the collector runs makes a chain that a global
// keeps, until the reference bound stops it; the chain is freed and the
// engine goes.
TEST_F(HostileGarbageShapes, UnloadReleasesAChainADestructorMadeUpToTheBound)
{
    Start(R"(
class Node { Node@ next; }
Node@ gHead;
class Maker { Maker@ self; ~Maker() { for (int i = 0; i < 1100000; i++) { Node n; @n.next = gHead; @gHead = n; } } }
void makeGarbage() { Maker m; @m.self = m; }
)");
    const CWatchdog watchdog("a destructor's chain at unload");
    ASSERT_TRUE(Run("makeGarbage();")) << log.All();
    engine.Reset();
    EXPECT_EQ(log.Count(kError, "left unreleased"), 0) << log.All();
}
} // namespace
} // namespace Orvik::AngelScriptEngine
