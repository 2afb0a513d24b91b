/*
 * Runs AngelScript code that starts, messages and joins script threads, and checks what the
 * owner's thread and the log see of it. The fixture builds one shared script module into a fresh
 * engine; a test then evaluates a snippet that packs the results of run, receive and wait into a
 * string, so one comparison covers a whole sequence. Handles stored in the module's globals let a
 * thread outlive the run that started it, until a later run joins it or Reset stops it. Limits are
 * set outside the engine, so a test that changes them must put the test limits back. The last test
 * drives CEngineLock directly, without scripts.
 */
#include "scripting/guards/CEngineLock.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sched.h>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::EBinding;
using Testing::kError;
using Testing::kInfo;

// Thread functions and globals that the snippets call by name. The comparison functions act only
// while result is 0, which makes them block once per sort however often the sort calls them;
// result must therefore be 0 beforehand and the stored value must not be 0. number gives -100 for
// a null message, so a missing message cannot pass for a sent 0.
constexpr const char* kThreadFunctions = R"(
void sender() { for (int i = 0; i < 3; i++) Thread::Send(any(i)); }
void echo() { any@ message = Thread::ReceiveForever(); Thread::Send(message); }
void waiter() { Thread::ReceiveForever(); }
void looper() { while (true) {} }
void printer() { print("from a thread"); Thread::Send(any(1)); }
void randomiser() { for (int i = 0; i < 1000; i++) rand(); Thread::Send(any(1)); }
void executor() { try { exec("int a;"); } catch { Thread::Send(any(getExceptionInfo())); } }
Thread@ keptWaiter;
Thread@ keptLooper;
Thread@ keptDrainer;
ThreadFunction@ keptFunction;
void deep() { deep(); }
void announcedLooper() { Thread::Send(any(1)); while (true) {} }
void drainer() { Thread@ other = Thread::CreateThread(sender); other.run(); other.wait(); while (true) other.receiveForever(); }
int64 number(any@ message) { int64 value = -100; if (message !is null) message.retrieve(value); return value; }
int64 result;
Thread@ target;
array<int> shared = {3, 1, 2};
void producer() { for (int i = 0; i < 5000; i++) Thread::Send(any(i)); }
void thrower() { array<int> a; a[1] = 0; }
void secondWaiter() { Thread::Send(any(0)); Thread::Send(any(target.wait())); }
void modifier() { string r = "changed"; try { shared.insertLast(4); } catch { r = getExceptionInfo(); } Thread::Send(any(r)); }
bool waitingLess(const int &in a, const int &in b) { if (result == 0) result = keptWaiter.wait(); return a < b; }
bool modifiedLess(const int &in a, const int &in b)
{
    if (result == 0) { Thread@ m = Thread::CreateThread(modifier); m.run(); string r; m.receive().retrieve(r); result = r == "Array in use" ? 2 : 3; }
    return a < b;
}
bool receivingLess(const int &in a, const int &in b) { if (result == 0) result = number(Thread::ReceiveForever()); return a < b; }
void nestedReceiver() { array<int> a = {2, 1}; a.sort(receivingLess); Thread::Send(any(result)); }
array<int> jobs;
int consumed = 0;
int take() { while (jobs.length() == 0) {} int v = jobs[0]; jobs.removeAt(0); return v; }
void jobConsumer() { for (int i = 0; i < 10; i++) { consumed += take(); } }
void jobProducer() { for (int i = 1; i <= 10; i++) jobs.insertLast(i); }
bool flag = false;
void spinUntilFlag() { while (!flag) {} }
void spinner() { spinUntilFlag(); }
void flagSetter() { flag = true; }
Thread@ keptWorker;
void answerer() { for (;;) { any@ m = Thread::ReceiveForever(); if (m is null) return; int64 v; m.retrieve(v); if (v < 0) return; Thread::Send(any(v * 2)); } }
int makeStrings() { int made = 0; for (int i = 0; i < 64; i++) { string t; t.resize(65536); made += t.length(); } return made; }
void stringMaker() { Thread::Send(any(makeStrings())); }
string ask() { keptWorker.send(any(int64(21))); any@ r = keptWorker.receive(10000); return "answer " + formatInt(number(r)) + " running " + (keptWorker.isRunning() ? "true" : "false"); }
)";

// Pins the calling thread, and the threads it starts meanwhile, to one of
// the processors it may run on.
class COneProcessor
{
public:
    COneProcessor()
    {
        // The old mask is read first, because it tells which processors are allowed here and is
        // what the destructor puts back.
        pthread_getaffinity_np(pthread_self(), sizeof(m_previous), &m_previous);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        {
            // Takes the first allowed processor rather than processor 0, which a container or a
            // batch system may have excluded.
            if (CPU_ISSET(cpu, &m_previous))
            {
                CPU_SET(cpu, &one);
                break;
            }
        }
        // On Linux a new thread inherits its creator's mask, so script threads started from here
        // on share this one processor; threads that already run keep their own.
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    }
    // Restores only the calling thread's mask, so the object must end on the thread that made it.
    ~COneProcessor() { pthread_setaffinity_np(pthread_self(), sizeof(m_previous), &m_previous); }
    COneProcessor(const COneProcessor&) = delete;
    COneProcessor& operator=(const COneProcessor&) = delete;

private:
    cpu_set_t m_previous{};
};

// Lowers the run-time limit to a watchdog's for one test: a blocking call
// that kept the execution lock would end its run there.
class CWatchdogRunTime
{
public:
    CWatchdogRunTime()
    {
        SScriptLimits limits = Testing::TestLimits();
        limits.runTime = std::chrono::seconds(10);
        SetScriptLimitsForTests(limits);
    }
    // Puts back the test limits, not the values found at construction, so two of these must not be
    // nested. Tests call Reset before this runs, so that their threads are gone when the limits
    // change.
    ~CWatchdogRunTime() { SetScriptLimitsForTests(Testing::TestLimits()); }
    CWatchdogRunTime(const CWatchdogRunTime&) = delete;
    CWatchdogRunTime& operator=(const CWatchdogRunTime&) = delete;
};

class ScriptThreads : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        // The base creates the engine the module is built into, so it goes first. A fatal failure
        // in SetUp makes GoogleTest skip the test body.
        CScriptTest::SetUp();
        ASSERT_TRUE(Build(kThreadFunctions)) << log.All();
    }
};

TEST_P(ScriptThreads, MessagesArriveInOrderAndWaitJoinsOnce)
{
    // sender sends 0, 1 and 2, which gives "012". The first wait joins the thread and answers 1;
    // the second finds nothing left to join and answers -1.
    EXPECT_EQ(Evaluate(R"(Thread@ t = Thread::CreateThread(sender); t.run(); string r;
        for (int i = 0; i < 3; i++) r += formatInt(number(t.receive()));
        return r + "|" + formatInt(t.wait()) + formatInt(t.wait());)"),
              "012|1-1");
}

TEST_P(ScriptThreads, WaitRunAndReceiveAnswerByState)
{
    // Step by step: wait before run gives -1, the first run T, a second run of a running thread F.
    // echo now blocks for a message, so wait(0) times out with 0 and receive(0) gives null, "n".
    // The 5 comes back, echo returns and the last wait gives 1.
    EXPECT_EQ(Evaluate(R"(Thread@ t = Thread::CreateThread(echo); string r = formatInt(t.wait());
        r += t.run() ? "T" : "F"; r += t.run() ? "T" : "F"; r += formatInt(t.wait(0));
        r += t.receive(0) is null ? "n" : "m";
        t.send(any(5)); r += formatInt(number(t.receiveForever())); r += formatInt(t.wait());
        return r;)"),
              "-1TF0n51");
}

TEST_P(ScriptThreads, RunJoinsAFinishedThreadThatNobodyWaitedFor)
{
    // Nobody calls wait before the second run, so run itself has to clear up the ended thread. The
    // loop's receive(1) blocks briefly, which gives the thread the chance to finish. The restart
    // answers T, sends 0, 1, 2 again and is joined with 1.
    EXPECT_EQ(Evaluate(R"(Thread@ t = Thread::CreateThread(sender); t.run();
        for (int i = 0; i < 3; i++) t.receive();
        while (t.isRunning()) t.receive(1);
        string r = t.run() ? "T" : "F";
        for (int i = 0; i < 3; i++) r += formatInt(number(t.receive()));
        return r + formatInt(t.wait());)"),
              "T0121");
}

TEST_P(ScriptThreads, ThreadMessagingIsRefusedOnTheOwnersThread)
{
    // Sending and receiving without a thread object both raise a script exception here, even with
    // a timeout of 0, because the snippet runs on the owner's thread.
    EXPECT_EQ(Evaluate(R"(string r; try { Thread::Send(any(1)); } catch { r += getExceptionInfo(); }
        try { Thread::Receive(0); } catch { r += "|" + getExceptionInfo(); }
        return r;)"),
              "Cannot call global thread messaging in the main thread|"
              "Cannot call global thread messaging in the main thread");
}

TEST_P(ScriptThreads, ThreadsPrintToStandardOutputAndShareRandomSafely)
{
    // Each thread sends 1 and each wait answers 1, so the sum is 4. The owner calls rand in the
    // same span as the randomiser thread to make the two overlap.
    EXPECT_EQ(
        Evaluate(R"(Thread@ p = Thread::CreateThread(printer); Thread@ q = Thread::CreateThread(randomiser);
        p.run(); q.run(); for (int i = 0; i < 1000; i++) rand();
        return formatInt(number(p.receive()) + number(q.receive()) + p.wait() + q.wait());)"),
        "4");
    // A thread's print must not reach the engine's message log.
    EXPECT_EQ(log.Count(kInfo, "from a thread"), 0);
}

TEST_P(ScriptThreads, TheOwnersContextIsNotLentToThreads)
{
    // The thread catches the exception its exec raises and sends the text back, so the owner can
    // compare the exact message.
    EXPECT_EQ(Evaluate(R"(Thread@ t = Thread::CreateThread(executor); t.run();
        string text; t.receive().retrieve(text); t.wait(); return text;)"),
              "Not available in a script thread");
}

// The owner's run, begun under the test limits, lowers the run-time limit
// for the threads it starts and restores the test limits once one thread
// ended and the other, a loop, announced its start.
void LowerRunTime()
{
    // Starts from the test limits, so that only the run time differs.
    SScriptLimits limits = Testing::TestLimits();
    limits.runTime = std::chrono::milliseconds(100);
    SetScriptLimitsForTests(limits);
}

void RestoreRunTime()
{
    SetScriptLimitsForTests(Testing::TestLimits());
}

// A thread keeps the depth limit but has no time limit: a loop runs on,
// taking turns with the owner's runs, until its engine's Reset stops it.
// Each end but a return is logged with the thread's function and why.
TEST_P(ScriptThreads, ThreadsKeepTheDepthLimitAndRunUntilReset)
{
    // The module is already built; only the snippet evaluated below calls these two functions, so
    // registering them now is early enough.
    asIScriptEngine& scriptEngine = *engine.GetEngine();
    ASSERT_GE(
        scriptEngine.RegisterGlobalFunction("void lowerRunTime()", asFUNCTION(LowerRunTime), asCALL_CDECL),
        0);
    ASSERT_GE(scriptEngine.RegisterGlobalFunction("void restoreRunTime()", asFUNCTION(RestoreRunTime),
                                                  asCALL_CDECL),
              0);
    // Both threads start under the 100 ms limit. If either run is refused, started is false and
    // the receive is skipped, since no announcement would ever come. wait gives 1 although deep
    // was stopped by the depth limit: joining says that a thread ended, not how.
    EXPECT_EQ(
        Evaluate(
            "Thread@ d = Thread::CreateThread(deep); @keptLooper = Thread::CreateThread(announcedLooper); "
            "lowerRunTime(); bool started = d.run() && keptLooper.run(); int ended = d.wait(); "
            "if (started) keptLooper.receiveForever(); restoreRunTime(); "
            "return (started ? \"started\" : \"refused\") + formatInt(ended);"),
        "started1")
        << log.All();
    EXPECT_EQ(log.Count(kError,
                        "The script thread 'void deep()' was stopped: its calls nested deeper than 1000 in "
                        "main("),
              1)
        << log.All();
    // Far past the lowered limit the loop still runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The pause before this is five times the 100 ms the loop was started under, so a time limit
    // on threads would have ended it by now.
    EXPECT_EQ(Evaluate("return keptLooper.isRunning() ? \"running\" : \"ended\";"), "running") << log.All();
    engine.Reset();
    EXPECT_EQ(log.Count(Testing::kWarning,
                        "The script thread 'void announcedLooper()' was stopped: its engine was unloaded"),
              1)
        << log.All();
    // The only error is still the one from deep: stopping the loop on unload is logged as a
    // warning.
    EXPECT_EQ(log.Count(kError), 1) << log.All();
}

TEST_P(ScriptThreads, ResetStopsWaitingAndLoopingThreads)
{
    // Measured with the module already built, so the figure covers the engine and its code but
    // none of the threads started below.
    const std::size_t heapBefore = GetScriptHeapBytes();
    // Three ways to be busy when Reset comes: blocked on a message, spinning without any call, and
    // looping over receives from another thread that has already ended.
    EXPECT_EQ(
        Evaluate(R"(@keptWaiter = Thread::CreateThread(waiter); @keptLooper = Thread::CreateThread(looper);
        @keptDrainer = Thread::CreateThread(drainer); keptWaiter.run(); keptLooper.run(); keptDrainer.run();
        return keptLooper.isRunning() ? "running" : "ended";)"),
        "running");
    engine.Reset();
    EXPECT_LE(GetScriptHeapBytes(), heapBefore) << "the threads and the engine are gone";
    // Reset leaves the wrapper without an engine. The next snippet needs nothing from the module,
    // so Init alone is enough.
    ASSERT_TRUE(engine.Init(&log, true, false));
    EXPECT_EQ(Evaluate("return \"again\";"), "again");
}

TEST_P(ScriptThreads, LambdasOutlivingTheirRunAreReleasedWithTheEngine)
{
    // Each lambda outlives the compiled code that made it: kept in a global,
    // by a thread kept in a global, by a thread dropped later or by one that
    // never ran.
    const struct
    {
        // Makes the lambda; this code is gone once its run is over.
        const char* run;
        // Runs after another lambda thread has come and gone; where it sets a handle to null, the
        // lambda loses that holder before the engine goes.
        const char* later;
    } cases[] = {
        {"@keptFunction = function() {};", ""},
        {"@keptWaiter = Thread::CreateThread(function() { Thread::ReceiveForever(); }); keptWaiter.run();",
         ""},
        {"@keptLooper = Thread::CreateThread(function() { while (true) {} }); keptLooper.run();", ""},
        {"@keptWaiter = Thread::CreateThread(function() { Thread::Send(any(2)); });", ""},
        {"@keptWaiter = Thread::CreateThread(function() { Thread::Send(any(2)); }); keptWaiter.run();",
         "keptWaiter.wait(); @keptWaiter = null;"},
        {"@keptFunction = function() {};", "@keptFunction = null;"},
    };
    for (const auto& test : cases)
    {
        ASSERT_TRUE(Run(test.run)) << test.run << "\n" << log.All();
        // Compiles and joins an unrelated lambda thread while the first lambda is still held, to
        // show that the kept one does not disturb later runs.
        EXPECT_EQ(
            Evaluate("Thread@ t = Thread::CreateThread(function() {}); t.run(); return formatInt(t.wait());"),
            "1")
            << test.run;
        EXPECT_TRUE(Run(test.later)) << test.run;
        // Collects first, so that what the later code dropped is released in a living engine;
        // lambdas still held by globals are left for Reset.
        engine.CollectGarbage();
        engine.Reset();
        // Every row needs its own engine and module, because the Reset above removed both.
        ASSERT_TRUE(engine.Init(&log, true, false));
        ASSERT_TRUE(Build(kThreadFunctions)) << log.All();
    }
}

TEST_P(ScriptThreads, AnOwnersWaitForAThreadEndsWithTheRunsTime)
{
    SScriptLimits limits = Testing::TestLimits();
    limits.runTime = std::chrono::milliseconds(50);
    SetScriptLimitsForTests(limits);
    // waiter never sends, so receiveForever could only return through the owner's 50 ms limit. The
    // run then fails and Evaluate gives "<failed>" instead of "never".
    EXPECT_EQ(Evaluate(R"(@keptWaiter = Thread::CreateThread(waiter); keptWaiter.run();
        keptWaiter.receiveForever(); return "never";)"),
              "<failed>");
    // The waiter thread is still blocked; it is stopped before the limits change, so that no
    // thread reads them meanwhile.
    engine.Reset();
    SetScriptLimitsForTests(Testing::TestLimits());
    // Exactly one message: the owner's run is reported, and stopping the waiter adds no second
    // one.
    EXPECT_EQ(log.Count(kError, "ran longer than 50 ms"), 1) << log.All();
}

TEST_P(ScriptThreads, ASenderToAFullQueueWaitsForRoomAndLosesNothing)
{
    // The owner lets the producer fill its queue before it receives.
    const CWatchdogRunTime runTime;
    // wait(200) only gives the producer time to fill the queue; its answer is ignored. Each
    // message must equal the count so far, so a lost or swapped one shows as "out of order", and a
    // null message ends the loop with a count below 5000.
    EXPECT_EQ(Evaluate(R"(Thread@ t = Thread::CreateThread(producer); t.run(); t.wait(200);
        int n = 0; bool ordered = true;
        for (int i = 0; i < 5000; i++) { any@ m = t.receive(10000); if (m is null) break; ordered = ordered && number(m) == n; n++; }
        return formatInt(n) + (ordered ? " in order " : " out of order ") + formatInt(t.wait());)"),
              "5000 in order 1")
        << log.All();
    // Stops what may still run after a failure, before runTime's destructor changes the limits.
    engine.Reset();
}

TEST_P(ScriptThreads, AnExceptionThatEndsAThreadIsLoggedWithItsFunction)
{
    // Index 1 of an empty array raises the exception. The owner still joins the thread with 1; the
    // reason for the end is found only in the log.
    EXPECT_EQ(Evaluate(R"(Thread@ t = Thread::CreateThread(thrower); t.run(); return formatInt(t.wait());)"), "1");
    EXPECT_EQ(log.Count(kError, "The script thread 'void thrower()' ended on an exception: Index out of bounds"),
              1)
        << log.All();
}

TEST_P(ScriptThreads, OfTwoWaitersOnOneThreadOneJoinsItAndTheOtherGetsMinusOne)
{
    const CWatchdogRunTime runTime;
    // secondWaiter sends 0 to announce that it is about to wait on target, and only then does the
    // owner let target end. Either waiter may win, so the test multiplies the answers: 1 and -1
    // give -1 in both cases, while two joins would give 1. Three rounds make "-1-1-1".
    EXPECT_EQ(Evaluate(R"(string r;
        for (int round = 0; round < 3; round++)
        {
            @target = Thread::CreateThread(waiter); target.run();
            Thread@ w = Thread::CreateThread(secondWaiter); w.run(); w.receive(10000);
            target.send(any(1));
            int a = target.wait(); int64 b = number(w.receive(10000)); w.wait();
            r += formatInt(a * b);
        }
        return r;)"),
              "-1-1-1")
        << log.All();
    engine.Reset();
}

TEST_P(ScriptThreads, BlockingCallsInNestedRunsLetTheThreadsRun)
{
    const struct
    {
        const char* shape;
        const char* code;
        // The digits per row: a join gives 1; 10 plus the first message, 0, gives 10; result 1 and
        // the smallest element 1 give "11"; the received 7 and the join give "71"; result 2 stands
        // for the refused insert and the length stays 3, giving "23".
        const char* expected;
    } cases[] = {
        {"a wait inside exec",
         R"(@keptWaiter = Thread::CreateThread(sender); keptWaiter.run(); exec("result = keptWaiter.wait();");
            return formatInt(result);)",
         "1"},
        {"a receive inside exec",
         R"(@keptWaiter = Thread::CreateThread(sender); keptWaiter.run();
            exec("result = 10 + number(keptWaiter.receive());"); keptWaiter.wait(); return formatInt(result);)",
         "10"},
        {"a wait inside a sort's comparison",
         R"(@keptWaiter = Thread::CreateThread(sender); keptWaiter.run(); array<int> a = {3, 1, 2};
            a.sort(waitingLess); return formatInt(result) + formatInt(a[0]);)",
         "11"},
        {"a thread's receive inside its sort's comparison",
         R"(Thread@ t = Thread::CreateThread(nestedReceiver); t.run(); t.wait(100); t.send(any(7));
            return formatInt(number(t.receive())) + formatInt(t.wait());)",
         "71"},
        {"an array an outer frame sorts stays in use",
         R"(shared.sort(modifiedLess); return formatInt(result) + formatInt(shared.length());)", "23"},
    };
    const CWatchdogRunTime runTime;
    for (const auto& test : cases)
    {
        // Rearms the comparison functions, which block only while result is 0; the previous row
        // left another value.
        ASSERT_TRUE(Run("result = 0;"));
        EXPECT_EQ(Evaluate(test.code), test.expected) << test.shape << "\n" << log.All();
    }
    engine.Reset();
}

// A script thread whose turn is over hands the lock over at any call depth:
// one polling a shared array one call down, or spinning one call down until
// another thread sets a flag, lets that thread run, on one processor too.
TEST_P(ScriptThreads, AThreadSpinningInAFunctionHandsTheLockOver)
{
    // Both rows yield "55 11": the consumer adds up 1 to 10, which is 55, and the flag row prints
    // 55 when the flag is set so that one expectation serves both. The two ones are the joins.
    const struct
    {
        const char* shape;
        const char* code;
    } cases[] = {
        {"a consumer polling a shared array",
         R"(Thread@ c = Thread::CreateThread(jobConsumer); Thread@ p = Thread::CreateThread(jobProducer);
            c.run(); p.run(); int rc = c.wait(); int rp = p.wait();
            return formatInt(consumed) + " " + formatInt(rc) + formatInt(rp);)"},
        {"a spinner waiting for a flag",
         R"(Thread@ s = Thread::CreateThread(spinner); Thread@ f = Thread::CreateThread(flagSetter);
            s.run(); f.run(); int rs = s.wait(); int rf = f.wait();
            return formatInt(flag ? 55 : 0) + " " + formatInt(rs) + formatInt(rf);)"},
    };
    const CWatchdogRunTime runTime;
    // Must exist before the snippets start their threads, which inherit the single processor.
    // There a spinning thread that kept the lock would leave the other no way to make progress.
    const COneProcessor oneProcessor;
    for (const auto& test : cases)
    {
        // The rows share one module, so the globals of the previous row are cleared first.
        ASSERT_TRUE(Run("consumed = 0; jobs.resize(0); flag = false;"));
        EXPECT_EQ(Evaluate(test.code), "55 11") << test.shape << "\n" << log.All();
    }
    // While the owner's thread runs scripts the threads go on between its runs.
    ASSERT_TRUE(Run("consumed = 0; @keptLooper = Thread::CreateThread(jobConsumer); keptLooper.run(); "
                    "@keptWaiter = Thread::CreateThread(jobProducer); keptWaiter.run();"));
    // The loop below has no bound of its own, and the run-time limit covers each short run but not
    // their repetition.
    const Testing::CWatchdog watchdog("a consumer between the owner's runs");
    // consumed reaches 55 only once all ten jobs are taken, and that work has to happen between
    // these short runs.
    while (Evaluate("return formatInt(consumed);") != "55")
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Evaluate("return formatInt(keptLooper.wait()) + formatInt(keptWaiter.wait());"), "11");
}

// The string bytes one run may make bound the owner's runs, as their time
// does; a thread's strings count only in the heap while they live.
TEST_P(ScriptThreads, OnlyTheOwnersRunsAreBoundedInTheStringBytesTheyMake)
{
    SScriptLimits limits = Testing::TestLimits();
    // 1048576 bytes. makeStrings makes 64 strings of 65536 bytes, 4194304 in total and four times
    // the limit, but each string dies at the end of its loop pass, so little is alive at once.
    limits.stringBytesPerRun = std::size_t(1) << 20;
    SetScriptLimitsForTests(limits);
    EXPECT_EQ(Evaluate(R"(Thread@ t = Thread::CreateThread(stringMaker); t.run();
        return formatInt(number(t.receive())) + " " + formatInt(t.wait());)"),
              "4194304 1")
        << log.All();
    // The same function that just succeeded in a thread fails when the owner runs it, since here
    // the bytes add up over the run.
    EXPECT_EQ(Evaluate("return formatInt(makeStrings());"), "<failed>");
    EXPECT_EQ(log.Count(kError, "Exception: Out of memory"), 1) << log.All();
    SetScriptLimitsForTests(Testing::TestLimits());
}

void SetProductRunTime()
{
    // Test limits with only the run time taken from a default SScriptLimits.
    SScriptLimits limits = Testing::TestLimits();
    limits.runTime = SScriptLimits().runTime;
    SetScriptLimitsForTests(limits);
}

// A worker waiting for requests lives as long as its function: it answers a
// request sent long after the run-time limit of the owner's runs passed.
TEST_P(ScriptThreads, AWorkerAnswersARequestSentLongAfterItsStart)
{
    asIScriptEngine& scriptEngine = *engine.GetEngine();
    ASSERT_GE(scriptEngine.RegisterGlobalFunction("void setProductRunTime()", asFUNCTION(SetProductRunTime),
                                                  asCALL_CDECL),
              0);
    ASSERT_GE(scriptEngine.RegisterGlobalFunction("void restoreRunTime()", asFUNCTION(RestoreRunTime),
                                                  asCALL_CDECL),
              0);
    // The worker begins under the product's limits (it answers once), the
    // owner's runs go on under the test's.
    EXPECT_EQ(Evaluate(R"(setProductRunTime(); @keptWorker = Thread::CreateThread(answerer); keptWorker.run();
        string first = ask(); restoreRunTime(); return first;)"),
              "answer 42 running true")
        << log.All();
    // Sleeps past the default run time the worker was started under, with three seconds to spare,
    // so a limit on the thread would have ended it.
    std::this_thread::sleep_for(SScriptLimits().runTime + std::chrono::seconds(3));
    // The worker doubles the 21 it is sent and loops back to wait, hence 42 and still running.
    EXPECT_EQ(Evaluate("return ask();"), "answer 42 running true") << log.All();
    // A negative request makes answerer return, so the thread ends by itself and is joined with 1.
    EXPECT_EQ(Evaluate("keptWorker.send(any(int64(-1))); return formatInt(keptWorker.wait());"), "1");
    EXPECT_EQ(log.Count(kError), 0) << log.All();
    EXPECT_EQ(log.Count(Testing::kWarning), 0) << log.All();
}

// A native call of a script thread that holds the engine lock until the test
// lets it end (or a minute passed).
struct SHeldNative
{
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the native call once it runs; the test waits for it. Guarded by mutex, as is
    // released.
    bool entered = false;
    bool released = false;

    void Release()
    {
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        // Wakes all waiters, because the native call and the test's releaser thread can both be
        // waiting for released.
        changed.notify_all();
    }
};
// Global because the registered function takes no arguments through which it could reach the
// state.
SHeldNative g_heldNative;

void HoldNative()
{
    std::unique_lock lock(g_heldNative.mutex);
    g_heldNative.entered = true;
    g_heldNative.changed.notify_all();
    // Waiting gives up this mutex but not the engine lock, which the script thread keeps during
    // the native call. The minute bounds the hold if nobody calls Release.
    g_heldNative.changed.wait_for(lock, std::chrono::minutes(1), [] { return g_heldNative.released; });
}

TEST_P(ScriptThreads, TheOwnersWaitForTheLockEndsAtItsRunsDeadline)
{
    // The state outlives a test, and this one runs once per binding, so leftovers of the first run
    // are cleared.
    g_heldNative.entered = false;
    g_heldNative.released = false;
    ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("void holdNative()", asFUNCTION(HoldNative), asCALL_CDECL),
              0);
    // Compiled before the thread takes the lock, so that the part under the short limit is the run
    // alone.
    const std::unique_ptr<IASScript> late(engine.CompileFunction("int x = 1;", &log, nullptr, 0));
    ASSERT_NE(late, nullptr) << log.All();
    EXPECT_EQ(Evaluate(R"(@keptLooper = Thread::CreateThread(function() { holdNative(); }); keptLooper.run();
        return "started";)"),
              "started");
    {
        std::unique_lock lock(g_heldNative.mutex);
        // Without this the run below could get the lock before the native call holds it and would
        // test nothing. A failure may still return here, because releaser does not exist yet.
        ASSERT_TRUE(g_heldNative.changed.wait_for(lock, std::chrono::seconds(30), [] { return g_heldNative.entered; }));
    }
    // Lets the native call end after a while should the run wait for it.
    std::thread releaser(
        []
        {
            std::unique_lock lock(g_heldNative.mutex);
            if (!g_heldNative.changed.wait_for(lock, std::chrono::seconds(30), [] { return g_heldNative.released; }))
            {
                // Release locks the same mutex, which is not recursive, so it has to be given up
                // first.
                lock.unlock();
                g_heldNative.Release();
            }
        });
    SScriptLimits limits = Testing::TestLimits();
    limits.runTime = std::chrono::milliseconds(100);
    SetScriptLimitsForTests(limits);
    // The lock stays taken for the whole 100 ms, so the run must give up and report failure
    // without having had its turn.
    EXPECT_FALSE(late->Run(&log));
    bool releasedMeanwhile = false;
    {
        const std::lock_guard lock(g_heldNative.mutex);
        // Read before the test's own Release below: if it is already true, the releaser's 30
        // seconds passed while the run was waiting.
        releasedMeanwhile = g_heldNative.released;
    }
    EXPECT_FALSE(releasedMeanwhile) << "the run waited for the thread's native call";
    SetScriptLimitsForTests(Testing::TestLimits());
    // Comes before the join, so that releaser wakes at once instead of sitting out its 30 seconds.
    // From its creation to the join only EXPECT checks are used, since leaving early would destroy
    // a joinable std::thread and terminate the process.
    g_heldNative.Release();
    releaser.join();
    EXPECT_EQ(log.Count(kError, "ran longer than 100 ms"), 1) << log.All();
    EXPECT_EQ(Evaluate("return formatInt(keptLooper.wait());"), "1");
}

// A script thread waits for the lock, then the owner's thread: the owner
// has it first when the holder lets go.
TEST(EngineLock, TheOwnersThreadIsServedBeforeQueuedScriptThreads)
{
    asIScriptEngine* scriptEngine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    ASSERT_NE(scriptEngine, nullptr);
    {
        // The inner scope ends the lock before the engine it was made with is released.
        CEngineLock lock(*scriptEngine);
        std::mutex orderMutex;
        std::string order;
        // Notes the name while the engine lock is held, so order lists the threads in the sequence
        // in which they got it.
        const auto take = [&](bool scriptThread, char name)
        {
            if (scriptThread)
            {
                CEngineLock::TakeTurnsOnThisThread();
            }
            lock.Lock();
            {
                const std::lock_guard guard(orderMutex);
                order += name;
            }
            lock.Unlock();
        };
        std::atomic<bool> holding{false};
        std::atomic<bool> release{false};
        std::thread holder(
            [&]
            {
                CEngineLock::TakeTurnsOnThisThread();
                lock.Lock();
                holding.store(true);
                while (!release.load())
                {
                    std::this_thread::yield();
                }
                lock.Unlock();
            });
        // The holder must have the lock before anyone queues, or the first to arrive would simply
        // take it.
        while (!holding.load())
        {
            std::this_thread::yield();
        }
        std::thread queued(take, true, 't');
        // Makes sure that t is queued before o starts; otherwise o could be first merely by
        // arriving first.
        while (!lock.HasWaiters())
        {
            std::this_thread::yield();
        }
        std::thread owner(take, false, 'o');
        while (!lock.OwnerWaits())
        {
            std::this_thread::yield();
        }
        // Let go only when both are waiting, so the lock has a real choice to make.
        release.store(true);
        holder.join();
        queued.join();
        owner.join();
        // o came last and is still served first, so precedence decided and not arrival.
        EXPECT_EQ(order, "ot");
    }
    scriptEngine->ShutDownAndRelease();
}

// Runs every ScriptThreads test under both bindings; the EngineLock test is a plain TEST and runs
// once.
INSTANTIATE_TEST_SUITE_P(Bindings, ScriptThreads, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
