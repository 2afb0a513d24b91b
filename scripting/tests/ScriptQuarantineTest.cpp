#include "scripting/guards/CKeptMemoryMap.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The sanitizers' count of the bytes allocated now (their own quarantines of
// freed memory aside), when a sanitizer's runtime is linked.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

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
class E { int a; int b; }
bool stopChurning;
array<Thread@> churners;
void churnE() { while (!stopChurning) { E e; } }
array<int>@ big;
void grow(int length, int &x) { big.resize(length); x = 12345; }
string loopInFunction()
{
    for (int i = 0; i < 100000; i++) { Holder h; array<int> a(4); }
    return quarantined() < 65536 ? "reused" : "kept " + formatInt(int64(quarantined()));
}
array<int> gb;
int readyThenReceive() { Thread::Send(any(1)); Thread::ReceiveForever(); return 0; }
void useB(int a, int &x) { x = 12345; }
void blockedHelper() { gb.resize(10); useB(readyThenReceive(), gb[5]); }
void blockedMidStatement() { blockedHelper(); }
void churnB() { gb.resize(100000); for (int i = 0; i < 20000; i++) { array<int> t(4); } }
)";

// The repository's text of references taken before a deeper frame runs.
constexpr const char* kAcrossCalls = R"(
array<int> ga;
int pr(int v, string s) { print(s); return v; }
void use(int a, int &x) { print("use writes"); x = 12345; }
int churn() { print("churn runs"); ga.resize(100000); for (int i = 0; i < 1000; i++) { array<int> t(4); } return 0; }
void work() { ga.resize(10); use(churn(), ga[5]); }
void main() { work(); print("survived"); }
void workExec()
{
    ga.resize(10);
    use(pr(0, "exec " + exec("ga.resize(100000); for (int i = 0; i < 1000; i++) { array<int> t(4); }")), ga[5]);
}
void mainExec() { workExec(); print("survived"); }
void use2(int &x, int a) { print("use2 writes"); x = 12345; }
void work2() { ga.resize(10); use2(ga[5], churn()); }
void main2() { work2(); print("survived"); }
void grow(int &x) { ga.resize(100000); x = 1; }
void ctl() { ga.resize(10); grow(ga[5]); print("survived"); }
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

// The bytes the process has allocated now: the sanitizer's count, else the C
// library's.
std::size_t AllocatedBytes()
{
    if (&__sanitizer_get_current_allocated_bytes != nullptr)
    {
        return __sanitizer_get_current_allocated_bytes();
    }
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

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

// Sixteen threads each making and dropping an object in a loop for five
// seconds: what the quarantine keeps of them, with its bookkeeping, stays
// within its bound, and it is emptied while they run.
TEST_P(ScriptQuarantine, ChurningThreadsGrowMemoryByAtMostTheBound)
{
    const Testing::CWatchdog watchdog("churning threads");
    const std::size_t before = AllocatedBytes();
    ASSERT_TRUE(Run("for (int i = 0; i < 16; i++) { churners.insertLast(Thread::CreateThread(churnE)); "
                    "churners[i].run(); }"))
        << log.All();
    std::size_t highest = before;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        highest = std::max(highest, AllocatedBytes());
    }
    const std::size_t kept = g_quarantine->GetBytes();
    EXPECT_TRUE(Run("stopChurning = true; for (uint i = 0; i < churners.length(); i++) churners[i].wait();"))
        << log.All();
    EXPECT_LE(highest - before, kQuarantineBytes);
    EXPECT_LT(kept, kQuarantineBytes / 2);
    engine.Reset();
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

// A loop inside a function reuses what it frees while the function runs:
// what it allocated after the function was entered.
TEST_P(ScriptQuarantine, ALoopInsideAFunctionReusesWhatItFrees)
{
    EXPECT_EQ(Evaluate("return loopInFunction();"), "reused") << log.All();
}

// A script thread blocked mid-statement one call down, holding a reference
// into a buffer, while another thread frees that buffer and churns: the
// buffer is kept until the blocked thread's write through it.
TEST_P(ScriptQuarantine, AThreadBlockedMidStatementKeepsWhatItReaches)
{
    const Testing::CWatchdog watchdog("a thread blocked mid-statement");
    EXPECT_TRUE(
        Run(R"(Thread@ blocked = Thread::CreateThread(blockedMidStatement); blocked.run(); blocked.receive();
        Thread@ churner = Thread::CreateThread(churnB); churner.run(); churner.wait();
        blocked.send(any(1)); blocked.wait();)"))
        << log.All();
    EXPECT_EQ(log.Count(Testing::kError), 0) << log.All();
    engine.Reset();
}

// A buffer larger than the bound, freed while a reference into it lives
// (the array grows under it), is kept too: the write lands in kept memory.
TEST_P(ScriptQuarantine, ABlockLargerThanTheBoundIsKeptToo)
{
    for (const auto& [length, grown] : {std::pair(17000000, 40000000), std::pair(15000000, 30000000)})
    {
        EXPECT_EQ(
            Evaluate(("@big = array<int>(" + std::to_string(length) + "); grow(" + std::to_string(grown) +
                      ", big[5]); return formatInt(big[5]) + \" \" + formatInt(big.length());")
                         .c_str()),
            "0 " + std::to_string(grown))
            << log.All();
        EXPECT_TRUE(Run("@big = null;")) << log.All();
    }
}

// Pieces of memory of a test kind: their bookkeeping, then 64 bytes a stale
// reference may reach. Their releases are recorded, with whether the range
// was still marked then (it may be reused at once).
struct SPiece
{
    CScriptQuarantine::SKept kept;
    alignas(16) unsigned char payload[64];
};

std::mutex releasesMutex;
std::vector<const SPiece*> releases;
std::atomic<int> releasedMarked{0};

void PieceRange(const CScriptQuarantine::SKept& kept, const void*& begin, std::size_t& bytes)
{
    begin = reinterpret_cast<const SPiece&>(kept).payload;
    bytes = sizeof(SPiece::payload);
}

void ReleasePiece(CScriptQuarantine::SKept& kept, bool /*final*/)
{
    auto* piece = reinterpret_cast<SPiece*>(&kept);
    if (CKeptMemoryMap::Contains(piece->payload))
    {
        ++releasedMarked;
    }
    {
        const std::lock_guard lock(releasesMutex);
        releases.push_back(piece);
    }
    delete piece;
}

constexpr CScriptQuarantine::SKind kPiece{PieceRange, ReleasePiece};
const std::uint16_t pieceKind = CScriptQuarantine::AddKind(kPiece);

// Pieces whose clearing may read other pieces (as an array's buffer reads its
// type): each clearing records how many pieces were freed before it.
std::vector<std::size_t> freedBeforeClear;

void ClearPiece(CScriptQuarantine::SKept& /*kept*/, bool /*final*/)
{
    const std::lock_guard lock(releasesMutex);
    freedBeforeClear.push_back(releases.size());
}

constexpr CScriptQuarantine::SKind kClearedPiece{PieceRange, ReleasePiece, ClearPiece};
const std::uint16_t clearedPieceKind = CScriptQuarantine::AddKind(kClearedPiece);

class QuarantineBookkeeping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        releases.clear();
        freedBeforeClear.clear();
        releasedMarked = 0;
    }
};

// Past the bound the oldest pieces go first, marked or not, each unmarked
// before it is freed; what is left stays recognised until emptied.
TEST_F(QuarantineBookkeeping, EvictsTheOldestFirstAndUnmarksBeforeFreeing)
{
    constexpr std::size_t kPieces = 6;
    constexpr std::size_t kPieceBytes = kQuarantineBytes / 4;
    std::vector<SPiece*> pieces;
    {
        CScriptQuarantine quarantine;
        for (std::size_t index = 0; index < kPieces; ++index)
        {
            pieces.push_back(new SPiece());
            quarantine.Keep(pieces.back()->kept, kPieceBytes, pieceKind);
            if (index == 1)
            {
                // The first two are marked, the later ones only when asked.
                EXPECT_TRUE(quarantine.Holds(pieces[0]->payload + 63));
            }
        }
        EXPECT_EQ(quarantine.GetBytes(), 4 * kPieceBytes);
        ASSERT_EQ(releases.size(), 2U);
        EXPECT_EQ(releases[0], pieces[0]);
        EXPECT_EQ(releases[1], pieces[1]);
        EXPECT_TRUE(quarantine.Holds(pieces[5]->payload));
        EXPECT_TRUE(quarantine.Holds(pieces[2]->payload));
        quarantine.Empty();
        EXPECT_EQ(quarantine.GetBytes(), 0U);
        ASSERT_EQ(releases.size(), kPieces);
        EXPECT_EQ(releases[2], pieces[2]);
        EXPECT_EQ(releases[5], pieces[5]);
    }
    EXPECT_EQ(releasedMarked.load(), 0);
}

// The pieces one emptying or eviction releases are all cleared before the
// first is freed; a piece larger than the bound is kept alone.
TEST_F(QuarantineBookkeeping, ClearsWhatItReleasesBeforeFreeingAny)
{
    CScriptQuarantine quarantine;
    for (int index = 0; index < 3; ++index)
    {
        quarantine.Keep((new SPiece())->kept, sizeof(SPiece), clearedPieceKind);
    }
    quarantine.Empty();
    EXPECT_EQ(freedBeforeClear, std::vector<std::size_t>(3, 0));
    ASSERT_EQ(releases.size(), 3U);
    for (int index = 0; index < 3; ++index)
    {
        quarantine.Keep((new SPiece())->kept, kQuarantineBytes / 4, clearedPieceKind);
    }
    quarantine.Keep((new SPiece())->kept, 2 * kQuarantineBytes, pieceKind);
    EXPECT_EQ(freedBeforeClear, (std::vector<std::size_t>{0, 0, 0, 3, 3, 3}));
    EXPECT_EQ(releases.size(), 6U);
    EXPECT_EQ(quarantine.GetBytes(), 2 * kQuarantineBytes);
    quarantine.Empty();
    EXPECT_EQ(releases.size(), 7U);
}

// Threads keep pieces, ask about them and empty the quarantine at once: every
// piece is released once, unmarked first, and a piece kept and not released
// since is always recognised (the emptying thread's own).
TEST_F(QuarantineBookkeeping, ThreadsKeepAskAndEmptyAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPiecesPerThread = 2000;
    {
        CScriptQuarantine quarantine;
        std::atomic<int> notRecognised{0};
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread)
        {
            threads.emplace_back(
                [&, thread]
                {
                    for (int index = 0; index < kPiecesPerThread; ++index)
                    {
                        auto* piece = new SPiece();
                        const unsigned char* inside = piece->payload + 8;
                        quarantine.Keep(piece->kept, sizeof(SPiece), pieceKind);
                        // Only the first thread empties it: its own piece is
                        // still kept.
                        if (!quarantine.Holds(inside) && thread == 0)
                        {
                            ++notRecognised;
                        }
                        if (thread == 0 && index % 64 == 0)
                        {
                            quarantine.Empty();
                        }
                    }
                });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_EQ(notRecognised.load(), 0);
    }
    EXPECT_EQ(releases.size(), std::size_t(kThreads * kPiecesPerThread));
    EXPECT_EQ(releasedMarked.load(), 0);
}

class ReferencesAcrossCalls : public Testing::CScriptTest
{
};

// References outer frames took before a deeper frame ran (an argument taken
// before the next one's call, a nested run's text) keep their targets while
// memory freed inside functions is reused: the writes land in kept memory.
TEST_P(ReferencesAcrossCalls, KeepTheirTargetsWhileMemoryIsReused)
{
    ASSERT_TRUE(Build(kAcrossCalls)) << log.All();
    for (const char* run : {"main();", "mainExec();", "main2();", "ctl();"})
    {
        EXPECT_TRUE(Run(run)) << run << "\n" << log.All();
    }
    EXPECT_EQ(log.Count(Testing::kInfo, "survived"), 4) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Bindings, ReferencesAcrossCalls, ::testing::Values(Testing::EBinding::Native),
                         Testing::BindingName);
INSTANTIATE_TEST_SUITE_P(Bindings, ScriptQuarantine, ::testing::Values(Testing::EBinding::Native),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
