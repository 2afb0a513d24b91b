/*
 * Tests WORKER_MODEL elements, which load a second model file and run it on a thread of its own
 * while the host reaches its objects by name. Counting script engines, installed as the default
 * engine factory, show whether the worker's timer is running and on which thread its script
 * commands execute. The tests write the worker's file first, load a host document that refers to
 * it, and then check names, values, run counts or log messages. Others follow action factories
 * into the worker and make sure that a failed worker leaves nothing behind in the host.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "skin/model/tests/CFakeCustomAction.h"

#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"
#include "testsupport/CWatchedFifo.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Script engines whose commands count their runs from any thread and note
// runs on the test's own thread.
class CThreadCountingEngine : public CFakeAppScriptEngine
{
public:
    struct CCommand : Core::ICommand
    {
        void Execute() override
        {
            ++runs;
            // Runs on the test's own thread are counted apart, because a worker's command should
            // never execute there.
            if (std::this_thread::get_id() == testThread)
            {
                ++runsOnTestThread;
            }
        }
    };
    Core::ICommand* CreateScriptCommand(const char*, const char*, const char*, int) override
    {
        return new CCommand();
    }

    // The counters are static because the engines are created inside the worker, where a test has
    // no pointer to them. They are atomic because the worker's thread increments them while the
    // test reads them.
    static inline std::atomic<int> runs{0};
    static inline std::atomic<int> runsOnTestThread{0};
    // Not atomic, so it must be set before a worker starts; the fixture's constructor does that.
    static inline std::thread::id testThread;
};

class CThreadCountingFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions&) override
    {
        return new CThreadCountingEngine();
    }
};

// Worker models get the default engine factory; this one for one test.
class WorkerModelElementTest : public RuntimeElementsTest
{
protected:
    WorkerModelElementTest()
    {
        // The default has to be in place before a document is loaded, since a worker does not use
        // the factory set on the host. The counters are reset with it because static values carry
        // over from one test to the next.
        SetDefaultScriptEngineFactory(&m_engines);
        CThreadCountingEngine::runs = 0;
        CThreadCountingEngine::runsOnTestThread = 0;
        CThreadCountingEngine::testThread = std::this_thread::get_id();
    }
    ~WorkerModelElementTest() override
    {
        // Clearing the model here ends the workers while m_engines still exists. Left to the base
        // class, the model would be destroyed only after that member, with the default factory
        // already reset.
        model.ClearAll();
        SetDefaultScriptEngineFactory(nullptr);
    }

    static bool WaitForRuns(int runs)
    {
        // The limit only keeps a broken worker from hanging the test; a working one returns within
        // a few polls.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (CThreadCountingEngine::runs.load() < runs && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Read once more after the loop, so that a count reached right at the deadline still
        // succeeds.
        return CThreadCountingEngine::runs.load() >= runs;
    }

private:
    CThreadCountingFactory m_engines;
};

// A worker that runs its script on each 1 ms tick, so a rising run count shows that it is alive.
// The gain parameter gives the host something to reach.
constexpr const char* kTickingWorker =
    "<MODEL><TIMER id='t' refresh_time_ms='1'/><ACTION id='a' type='Script' script='tick();'/>"
    "<ACTION_TRIGGER event_id='t.elapsed' action_id='a'/><PARAM id='gain' min='0' max='10' default='2' "
    "persistent='1'/></MODEL>";

TEST_F(WorkerModelElementTest, TicksRunOnTheWorkersThreadOnceTheHostIsBuilt)
{
    Write("worker.model", kTickingWorker);
    ASSERT_TRUE(
        LoadModel("<WORKER_MODEL id='w' src='worker.model'/><REQUIRED_OBJECTS object_ids='w.gain'/>"));
    EXPECT_TRUE(WaitForRuns(3));
    // Runs were seen, and none on this thread, so they all took place elsewhere.
    EXPECT_EQ(CThreadCountingEngine::runsOnTestThread.load(), 0);

    DataModel::ICaptureParam* gain = Param("w.gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetValue(), 2.0);
    // A write through the host's object can be read back at once, without waiting for the worker.
    gain->SetValue(5.0);
    EXPECT_EQ(gain->GetValue(), 5.0);
    EXPECT_NE(Find<ISkinModel>("w"), nullptr);
    // The host sees the worker's parameter but not the elapsed event of its timer.
    EXPECT_FALSE(Exists("w.t.elapsed"));
}

TEST_F(WorkerModelElementTest, HostClearedWhileTheWorkerTicks)
{
    Write("worker.model", kTickingWorker);
    // Without an id on the element, the worker's objects appear in the host under their plain
    // names, so this is gain and not w.gain.
    ASSERT_TRUE(LoadModel("<WORKER_MODEL src='worker.model'/><REQUIRED_OBJECTS object_ids='gain'/>"));
    ASSERT_TRUE(WaitForRuns(2));
    EXPECT_NE(Param("gain"), nullptr);
    model.ClearAll();
    // Sampled after ClearAll has returned. Ten more milliseconds would be time for about ten
    // ticks, so an unchanged count shows that the worker has stopped by then.
    const int runs = CThreadCountingEngine::runs.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(CThreadCountingEngine::runs.load(), runs);
}

TEST_F(WorkerModelElementTest, ImportedWorkersAreReachedThroughTheirNames)
{
    Write("first.model", "<MODEL><PARAM id='gain' min='0' max='10' default='3' persistent='1'/></MODEL>");
    Write("second.model", "<MODEL><REQUIRED_OBJECTS object_ids='first.gain'/></MODEL>");
    // Names build up with each step: the parameter is first.gain in the host and in the second
    // worker, which imports the first, and second.first.gain when the host reaches it through the
    // second.
    ASSERT_TRUE(
        LoadModel("<WORKER_MODEL id='first' src='first.model'/><REQUIRED_OBJECTS object_ids='first.gain'/>"
                  "<WORKER_MODEL id='second' src='second.model' imported_models='first'/>"
                  "<REQUIRED_OBJECTS object_ids='second.first.gain'/>"));
    ASSERT_NE(Param("second.first.gain"), nullptr);
    // The 3 is the default from first.model, so the value has come through both workers.
    EXPECT_EQ(Param("second.first.gain")->GetValue(), 3.0);
}

TEST_F(WorkerModelElementTest, WorkerModelsBuildTheHostsActionTypesWithTheirOwnFactories)
{
    auto* custom = new CFakeCustomActionFactory();
    auto* application = new CFakeCustomActionFactory();
    ASSERT_TRUE(factory->AddCustomActionFactory("Fake", custom, true));
    ASSERT_TRUE(factory->AddModelActionFactory("FakeApp", application, true));
    // Taken after both factories are registered, so these baselines include the host's own pair
    // and the checks below see only what the worker adds.
    const int actions = CFakeCustomAction::alive;
    const int factories = CFakeCustomActionFactory::alive;
    Write("worker.model", "<MODEL><PARAM id='gain'/><ACTION id='a' type='Fake' needs='gain'/>"
                          "<ACTION id='b' type='FakeApp'/><REQUIRED_OBJECTS object_ids='a;b'/></MODEL>");
    ASSERT_TRUE(
        LoadModel("<WORKER_MODEL id='w' src='worker.model'/><REQUIRED_OBJECTS object_ids='w.a;w.b'/>"));
    EXPECT_NE(Find<DataModel::Objects::IConstAction>("w.a"), nullptr);
    EXPECT_NE(Find<DataModel::Objects::IConstAction>("w.b"), nullptr);
    // One action for each of the two types, created inside the worker.
    EXPECT_EQ(CFakeCustomAction::alive, actions + 2);
    // The factories registered with the host made none of them.
    EXPECT_EQ(custom->created + application->created, 0) << "the worker's clones made the actions";
    EXPECT_EQ(CFakeCustomActionFactory::alive, factories) << "the clones went with the worker's factory";
    model.ClearAll();
    // Clearing the host destroys the worker and with it both actions, which brings the count back
    // to the baseline.
    EXPECT_EQ(CFakeCustomAction::alive, actions);
}

TEST_F(WorkerModelElementTest, ActionTypesShowingUserInterfaceFailInAWorkerWithTheirName)
{
    ASSERT_TRUE(factory->AddCustomActionFactory("FakeDialog", new CFakeCustomActionFactory(true), true));
    ASSERT_TRUE(factory->AddModelActionFactory("FakeBox", new CFakeCustomActionFactory(true), true));
    struct CCase
    {
        const char* type;
        bool nested;
    };
    // Both ways of registering a type are tried directly in a worker, and one of them again a
    // level deeper, where the refusal has to travel up through two models.
    for (const CCase c : {CCase{"FakeDialog", false}, CCase{"FakeBox", false}, CCase{"FakeDialog", true}})
    {
        SCOPED_TRACE(std::string(c.type) + (c.nested ? " in a worker's worker" : ""));
        // Without clearing the model and the log, objects or messages from the previous pass could
        // satisfy or spoil this one's checks.
        model.ClearAll();
        log.entries.clear();
        const std::string actions = std::string("<MODEL><PARAM id='gain'/><ACTION id='a' type='") + c.type +
                                    "'/><REQUIRED_OBJECTS object_ids='a;gain'/></MODEL>";
        Write("inner.model", actions);
        // In the nested case the action sits in inner.model, and worker.model only refers to it as
        // i.a.
        Write("worker.model", c.nested ? "<MODEL><WORKER_MODEL id='i' src='inner.model'/><PARAM id='gain'/>"
                                         "<REQUIRED_OBJECTS object_ids='i.a;gain'/></MODEL>"
                                       : actions);
        EXPECT_FALSE(LoadModel("<WORKER_MODEL id='w' src='worker.model'/>"
                               "<REQUIRED_OBJECTS object_ids='w.gain'/>"));
        EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel,
                            std::string("Cannot create action of type ") + c.type +
                                ": it shows user interface and cannot run in a worker model."));
        EXPECT_FALSE(Exists("w"));
        // gain itself is valid, but it must not be reachable when its worker has failed.
        EXPECT_FALSE(Exists("w.gain"));
    }
    // The host itself still builds them.
    model.ClearAll();
    log.entries.clear();
    EXPECT_TRUE(LoadModel("<ACTION id='a' type='FakeDialog'/><ACTION id='b' type='FakeBox'/>"
                          "<REQUIRED_OBJECTS object_ids='a;b'/>"));
    EXPECT_NE(Find<DataModel::Objects::IConstAction>("a"), nullptr);
    EXPECT_NE(Find<DataModel::Objects::IConstAction>("b"), nullptr);
}

struct CFailureCase
{
    const char* body;
    // Null where only the failed load and the absent worker are checked, not the text of the
    // message.
    const char* message;
};

TEST_F(WorkerModelElementTest, EachFailureEndsFalseAndLeavesNoWorker)
{
    Write("worker.model", kTickingWorker);
    Write("broken.model", "<MODEL><PARAM id='x'></MODEL>");
    // Opening a named pipe for reading normally waits until someone writes to it. Using one as a
    // source shows that the load gives up instead of hanging; Blocked is checked after the loop.
    const TestSupport::CWatchedFifo pipe(folder.File("pipe.model"));
    const CFailureCase cases[] = {
        {"<WORKER_MODEL id='w'/>", "cannot create worker model, src field is empty"},
        {"<WORKER_MODEL id='w' src='missing.model'/>", nullptr},
        {"<WORKER_MODEL id='w' src='broken.model'/>", "Fatal error: model parsing failed"},
        {"<WORKER_MODEL id='w' src='worker.model' imported_models='nobody'/>",
         "nobody: Unknown identifier (object does not exist)."},
        {"<WORKER_MODEL id='w' src='/etc/hostname'/>", "Failed to load file '/etc/hostname'"},
        {"<WORKER_MODEL id='w' src='pipe.model'/>", nullptr},
    };
    for (const CFailureCase& c : cases)
    {
        SCOPED_TRACE(c.body);
        model.ClearAll();
        // Each case gets a new factory as well as an empty model, so nothing from the previous
        // failure carries over.
        MakeFactory(nullptr);
        log.entries.clear();
        // Requiring w makes the pre-parse build the worker; an element that nothing refers to
        // could be skipped without ever failing.
        EXPECT_FALSE(LoadModel(std::string(c.body) + "<REQUIRED_OBJECTS object_ids='w'/>"));
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, c.message));
        }
        EXPECT_FALSE(Exists("w"));
    }
    EXPECT_FALSE(pipe.Blocked());
    // The case with the unknown import uses the ticking worker, so a count of 0 shows that it was
    // refused before its script ran even once.
    EXPECT_EQ(CThreadCountingEngine::runs.load(), 0);
}

} // namespace
} // namespace Orvik::AppEngine::Testing
