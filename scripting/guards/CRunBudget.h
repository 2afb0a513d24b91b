#pragma once

#include "scripting/binding/AngelScript.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvik::AngelScriptEngine
{
class CEngineLock;

// What one run may still spend: its time, its call depth and the string
// bytes it makes. A context carries its budget in its user data and a line
// callback that aborts it once a bound is passed; every later line of the
// same run aborts too, so a nested run that was stopped stops its outer run.
class CRunBudget
{
public:
    enum class EExceeded
    {
        None,
        Time,
        Depth,
        References,
    };

    enum class EOutput
    {
        Whole,
        Truncated,
        Dropped,
    };

    // Starts a run: timed runs (the owner's) end at now + the run-time limit
    // and make at most the string bytes per run; untimed ones (script
    // threads') have neither bound. A stop flag, when given, aborts the run
    // as soon as it is set.
    void Begin(bool timed, const std::atomic<bool>* stop = nullptr);
    // Ends a timed run no later than the given moment.
    void EndBy(std::chrono::steady_clock::time_point latest);

    // Counts printed bytes: a text within the run's output bound is passed on
    // whole, the one that passes it is replaced by a truncation line, and
    // every later one is dropped.
    EOutput ChargeOutputBytes(std::size_t bytes);

    // Counts string bytes made by a timed run; false when they pass the limit.
    bool ChargeStringBytes(std::size_t bytes);

    // Counts the tokens the active run compiles (exec, eval, compile,
    // compileEval): past one compile's bound (kCompileTokens) the run is
    // stopped as out of time, and the answer is false. True outside runs.
    static bool ChargeActiveRunCompile(std::size_t tokens);

    // For blocking waits of a timed run: the latest moment they may wait to.
    bool IsTimed() const { return m_timed; }
    std::chrono::steady_clock::time_point GetDeadline() const { return m_deadline; }
    // Stops the run when its time is up; true when it did.
    bool StopWhenLate(asIScriptContext& context);
    // Stops the run: its engine holds more references than kScriptReferences
    // and a script object made by the script's own code, where the library
    // takes no exception, passed the bound.
    void StopOutOfReferences(asIScriptContext& context);
    // For loops of native code: true when the active run must end (its
    // time is up, a limit was passed or it was asked to stop), after
    // stopping it. Reads the clock; call it every few thousand steps.
    static bool ActiveRunMustEnd();
    // For loops of native code that make script objects: whether the
    // script running on this thread got an exception (one made passed a
    // bound), so that the loop makes no more.
    static bool ActiveRunRaised();
    // The monotonic clock at a resolution of a few milliseconds, cheap enough
    // to read every few lines.
    static std::chrono::steady_clock::time_point Now();

    // After a run of the function returned: whether it ended within its
    // bounds. A timed run that returned past its deadline (from a native
    // call that read no clock) counts as stopped by its time there.
    bool EndedWithin(const asIScriptFunction& function);

    EExceeded GetExceeded() const { return m_exceeded; }
    // The error naming the limit passed and where ("" when none was).
    std::string Describe() const;
    // The same without "Error: Script stopped: " ("it ran longer than …").
    std::string DescribeReason() const;
    // The error of a run stopped by its time in the given place.
    static std::string DescribeTime(const std::string& where);

    // Gives the context this budget and its line callback.
    void Attach(asIScriptContext& context);

    // Lets the runs under this budget let go of the engine's execution lock
    // around their blocking calls, at any depth (containers in use below
    // keep their marks), and, when atLines (script threads, which take turns
    // so), hand it over to the threads waiting for it: every few hundred
    // lines after a least turn, and at once when the owner's thread waits.
    // Only a run that holds the lock once, on its own context not nested,
    // hands it over at a line: native code below it may hold a container's
    // elements or the library's state. A script thread's wait for the lock
    // does not count against its time; the owner's does.
    void SetHandOver(CEngineLock* lock, bool atLines);
    // Lets the runs under this budget let go of the lock around their
    // blocking calls only, never counting as holding no reference: runs on
    // the pool's contexts, which other runs' native frames may lie below.
    void SetBlockingHandOver(CEngineLock* lock);

    // A blocking call (a wait, a receive, a send to a full queue) of the run
    // on this thread's active context: it lets go of the execution lock
    // meanwhile. Made from the run's only frame, entered without reference
    // arguments, it counts as holding no reference into freed memory, and
    // otherwise as holding references only into memory allocated before it.
    class CBlockingCall
    {
    public:
        CBlockingCall();
        ~CBlockingCall();
        CBlockingCall(const CBlockingCall&) = delete;
        CBlockingCall& operator=(const CBlockingCall&) = delete;

    private:
        CRunBudget* m_budget = nullptr;
        unsigned m_depth = 0;
        bool m_holdsNone = false;
    };

    // The budget of the active context, or null.
    static CRunBudget* OfActiveContext();

private:
    static void OnLine(asIScriptContext* context, CRunBudget* budget);
    // Whether the run on the context may hand the lock over now.
    bool MayHandOver(asIScriptContext& context) const;
    void HandOverAtLine(asIScriptContext& context);
    // A script thread's turn is over: hands the lock over at a line where it
    // holds no reference, or at the first line, at any call depth, once a
    // look's lines passed since the turn ended.
    void HandOverWhenHoldingNone(asIScriptContext& context);
    // A script function was entered: records the allocation epoch at its
    // depth.
    void EnterFrame(asIScriptContext& context);
    // Every few lines: whether the quarantine keeps memory; while it does,
    // the entries of frames are recorded and lines look for a moment to let
    // memory go.
    void LookAtQuarantine(asIScriptContext& context);
    // Releases from the engine's quarantine what no run can reach.
    void EmptyQuarantineAtLine(asIScriptContext& context);
    // A limit was passed or the run was asked to stop.
    bool Ended() const;
    void Stop(asIScriptContext& context, EExceeded why);

    // Lines between two checks of the call depth and the clock: a run passes
    // its depth by fewer calls and its time by little more than these lines
    // (loops of native code read the clock themselves).
    static constexpr unsigned kLinesPerCheck = 16;
    // Lines between two looks at waiting script threads, and the least time
    // a script thread keeps the lock while others wait, so that turns do not
    // cost more than they run.
    static constexpr unsigned kLinesPerHandOverLook = 256;
    static constexpr std::chrono::milliseconds kLeastTurn{2};

    bool m_timed = false;
    unsigned m_lines = 0;
    const std::atomic<bool>* m_stop = nullptr;
    unsigned m_callDepth = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::size_t m_stringBytes = 0;
    std::size_t m_outputBytes = 0;
    std::size_t m_compileTokens = 0;
    EExceeded m_exceeded = EExceeded::None;
    std::string m_where;
    CEngineLock* m_handOver = nullptr;
    bool m_handOverAtLines = false;
    bool m_handOverBlockingOnly = false;
    // The quarantine keeps memory: each line looks whether it may go.
    bool m_emptyQuarantine = false;
    // While the quarantine keeps memory: the allocation epoch at which the
    // frame at each call depth was entered (deeper frames are not recorded).
    bool m_tracksEntries = false;
    // The depth of the last frame that released memory since the quarantine
    // was last seen keeping some.
    asUINT m_releasedAtDepth = 0;
    // The turn is over: each line looks for a moment to hand over.
    bool m_handOverDue = false;
    unsigned m_dueLines = 0;
    std::chrono::steady_clock::time_point m_turnStart;
    // Last: read only while the quarantine keeps memory.
    static constexpr asUINT kEntryEpochs = 1024;
    std::array<std::uint64_t, kEntryEpochs> m_entryEpochs{};
};
} // namespace Orvik::AngelScriptEngine
