/*
 * Checks the life of a skin model: registering objects, switching it on and off, watching
 * persistent objects, making the script engine on demand, and taking everything down. Most tests
 * share a fixture whose helper objects append to one call log, so that the order of calls can be
 * compared as a list. Clear disables the model and disconnects but keeps the objects, while
 * ClearAll also deletes what the model owns. Tests that lend the model local objects therefore
 * call ClearAll before those objects go out of scope.
 */
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/GetSkinModel.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "skin/parser/tests/SkinModelTestSupport.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/proxies/CConstCaptureParamTimerProxy.h"
#include "foundation/core/TCommand.h"
#include "foundation/coreutilities/TDestroyAdapter.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
using DataModel::ICaptureParam;
using DataModel::IConstCaptureParam;
using DataModel::Objects::CCaptureParam;
using Testing::CCallLog;
using Testing::CEventCounter;
using Testing::CLoggingLink;
using Testing::CLoggingObject;
using Testing::CLoggingProxy;

// A timer proxy whose refreshes are written to the log.
class CLoggingTimerProxy : public DataModel::Objects::CConstCaptureParamTimerProxy
{
public:
    CLoggingTimerProxy(IConstCaptureParam* source, System::ITimerProvider* timers, CCallLog& log,
                       std::string name)
        : CConstCaptureParamTimerProxy(source, timers), m_log(log), m_name(std::move(name))
    {
    }
    // Logs first and then forwards to the base class, so the proxy still refreshes as it would
    // without the log.
    void UpdateProxyValue() override
    {
        m_log.push_back(m_name + ".update");
        CConstCaptureParamTimerProxy::UpdateProxyValue();
    }

private:
    CCallLog& m_log;
    std::string m_name;
};

// Members are destroyed in reverse order of declaration. The timers, the invoker and both logs
// stand before the model because it, or the objects it owns, may still use them while it is being
// destroyed.
class SkinModelTest : public testing::Test
{
protected:
    SkinModelTest() : model(&timers, &invoker, nullptr, &log), onlyNames(false) {}

    // Registers the model parameter under the name, owned by the model.
    CCaptureParam* AddParam(const char* name, const ISkinModelExposure* ids)
    {
        // With a null ids nothing is filtered and the companions are registered too,
        // "gain.capturing" among them. With onlyNames just the exposed names get in, so a test
        // must expose the name before it calls this.
        auto* param = new CCaptureParam();
        param->GetWritableInfo().SetMax(10.0);
        model.RegisterObject(name, param, ids, 1);
        return param;
    }

    // A test that calls this has to remove the listener itself: enableLogger is declared after the
    // model and is destroyed before it.
    void LogEnableChanges() { model.GetEnableChangedEvent().AddListener(&enableLogger); }
    void OnEnableChanged()
    {
        // Reads the state from inside the event, which shows that the model has already taken its
        // new state when listeners run.
        calls.push_back(std::string("enable-changed ") + (model.IsEnabled() ? "1" : "0"));
    }

    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    Testing::CRecordingLog log;
    CCallLog calls;
    CSkinModel model;
    CSkinModelExposure onlyNames;
    Core::TCommand<SkinModelTest> enableLogger{this, &SkinModelTest::OnEnableChanged};
};

// The steps are passed to SetEnabled in turn, starting from a new model; events counts the
// notifications over the whole sequence.
struct EnableCase
{
    const char* label;
    std::vector<bool> steps;
    int events;
    bool enabled;
};

class SkinModelEnableEvents : public testing::TestWithParam<EnableCase>
{
};

TEST_P(SkinModelEnableEvents, FireOncePerChange)
{
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    CSkinModel model(&timers, &invoker, nullptr, nullptr);
    CEventCounter changes(model.GetEnableChangedEvent());
    for (const bool step : GetParam().steps)
    {
        model.SetEnabled(step);
    }
    EXPECT_EQ(changes.Count(), GetParam().events);
    EXPECT_EQ(model.IsEnabled(), GetParam().enabled);
}

// In the last row the steps on, off, off, on give three events, because the repeated off changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SkinModelEnableEvents,
                         testing::Values(EnableCase{"NewModelIsDisabled", {}, 0, false},
                                         EnableCase{"DisablingANewModelFiresNothing", {false}, 0, false},
                                         EnableCase{"EnablingTwiceFiresOnce", {true, true}, 1, true},
                                         EnableCase{"EveryChangeFires", {true, false, false, true}, 3, true}),
                         [](const testing::TestParamInfo<EnableCase>& info) { return info.param.label; });

// Switching on refreshes the proxies, then resumes the links, then fires the event, so resumed
// links and listeners meet fresh values. Switching off fires the event first and pauses the links
// after it.
TEST_F(SkinModelTest, LinksFollowTheEnabledStateAndProxiesAreRefreshedFirst)
{
    CCaptureParam source;
    onlyNames.ExposeObject("meter");
    ASSERT_TRUE(model.RegisterTimerProxy("meter", new CLoggingTimerProxy(&source, &timers, calls, "proxy"),
                                         &onlyNames, 1));
    // A filtered name still counts as success, but it gets no entry, and its proxy is not
    // refreshed later: "filtered.update" is absent from the log below.
    ASSERT_TRUE(model.RegisterTimerProxy(
        "hidden", new CLoggingTimerProxy(&source, &timers, calls, "filtered"), &onlyNames, 1));
    EXPECT_EQ(model.GetObjectsDictionary()->Find("hidden"), nullptr);
    LogEnableChanges();
    CLoggingLink early(calls, "early");
    // The 0 leaves the link with the test, which holds it on the stack. The model is still
    // disabled, so the link is paused as soon as it is added.
    model.AddLink(&early, 0);
    EXPECT_EQ(calls, (CCallLog{"early.pause"}));

    calls.clear();
    model.SetEnabled(true);
    EXPECT_EQ(calls, (CCallLog{"proxy.update", "early.resume", "enable-changed 1"}));

    calls.clear();
    CLoggingLink late(calls, "late");
    // The model is running, so a link added now is neither paused nor resumed. It takes part from
    // the next change on.
    model.AddLink(&late, 0);
    EXPECT_TRUE(calls.empty());

    model.SetEnabled(false);
    EXPECT_EQ(calls, (CCallLog{"enable-changed 0", "early.pause", "late.pause"}));
    // Detached before ClearAll so that the model keeps no pointer to the listener, which is
    // destroyed before the model is.
    model.GetEnableChangedEvent().RemoveAllOf(&enableLogger);
    model.ClearAll();
}

TEST_F(SkinModelTest, TimerProxyIsFoundAsItsKindAndAsRefreshTime)
{
    CCaptureParam source;
    auto* proxy = new DataModel::Objects::CConstCaptureParamTimerProxy(&source, &timers);
    onlyNames.ExposeObject("meter");
    ASSERT_TRUE(model.RegisterTimerProxy("meter", proxy, &onlyNames, 1));
    Runtime::IDynamicObject* entry = model.GetObjectsDictionary()->Find("meter");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(model.GetObjectsDictionary()->GetConstParam("meter", false), proxy);
    // The cast selects the IRefreshTime base, whose address may differ from that of the proxy
    // itself. Both look-ups must lead to the same object.
    EXPECT_EQ(entry->GetInterface("{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}"),
              static_cast<Core::IRefreshTime*>(proxy));
    // Removes the proxy while its source, a local of this test, still exists.
    model.ClearAll();
}

// The link is added with 1 and becomes the model's to delete, while the connection is added with 0
// and stays with the test. That is why "link.deleted" appears in the final log and
// "connection.deleted" does not.
TEST_F(SkinModelTest, ClearDisconnectsAndKeepsObjectsClearAllDeletesOwnedNewestFirst)
{
    onlyNames.ExposeObject("gain");
    AddParam("gain", &onlyNames);
    auto* link = new CLoggingLink(calls, "link");
    model.AddLink(link, 1);
    CLoggingLink connection(calls, "connection");
    model.AddConnection(&connection, 0);
    model.AddOwnedObject(new CLoggingObject(calls, "first"));
    model.AddOwnedObject(new CLoggingObject(calls, "second"));
    model.GetReferencedIds()->ExposeObject("gain.min");
    model.SetEnabled(true);

    calls.clear();
    model.Clear();
    // Clear switches the model off first, which pauses the link, and then disconnects newest
    // first. A link counts as a connection too, so it is disconnected after the connection that
    // was added later. The connection is no link and gets no pause.
    EXPECT_EQ(calls, (CCallLog{"link.pause", "connection.disconnect", "link.disconnect"}));
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_NE(model.GetObjectsDictionary()->GetParam("gain", false), nullptr);

    calls.clear();
    // The link object still exists here, since Clear does not delete it, but the model no longer
    // resumes it.
    model.SetEnabled(true);
    EXPECT_TRUE(calls.empty()) << "links are gone from the list";

    model.ClearAll();
    // Owned objects go in reverse order of their adding: second, first, then the link, which was
    // added before both.
    EXPECT_EQ(calls, (CCallLog{"second.deleted", "first.deleted", "link.deleted"}));
    EXPECT_EQ(model.GetObjectsDictionary()->Find("gain"), nullptr);
    EXPECT_FALSE(model.GetReferencedIds()->IsExposed("gain"));
}

TEST_F(SkinModelTest, ClearAllDeletesEveryCompanionBeforeTheObjectItServes)
{
    // Every companion of a writable parameter, a string and a group; the
    // capture multiplexers and the text link go before their objects (ASan).
    AddParam("gain", nullptr);
    // The cast hands the string over as an ICaptureString, the interface it is registered under.
    model.RegisterObject("label",
                         static_cast<DataModel::ICaptureString*>(new DataModel::Objects::CCaptureString("a")),
                         nullptr, 1);
    model.SetEnabled(true);
    model.ClearAll();
    EXPECT_EQ(model.GetObjectsDictionary()->Find("gain.capturing"), nullptr);
    // Uses the name a second time after ClearAll. This parameter is left for the model's own
    // destructor to take down.
    AddParam("gain", nullptr);
}

TEST_F(SkinModelTest, ScriptEngineIsMadeOnDemandAndDeletedByClearAll)
{
    EXPECT_EQ(model.GetScriptEngine(), nullptr) << "no factory";
    Testing::CFakeAppScriptEngineFactory factory;
    EXPECT_EQ(model.SetScriptEngineFactory(&factory), nullptr);
    factory.failing = true;
    EXPECT_EQ(model.GetScriptEngine(), nullptr);
    factory.failing = false;
    // FindScriptEngine reports an existing engine and makes none, so it does not add to
    // factory.calls.
    EXPECT_EQ(model.FindScriptEngine(), nullptr);
    // Set before the engine is made, because the factory receives the options at creation. The
    // first of them is jitEnabled, checked below.
    model.SetScriptEngineOptions(CScriptEngineOptions{false, true});

    IAppScriptEngine* engine = model.GetScriptEngine();
    ASSERT_NE(engine, nullptr);
    // One call for the failed attempt and one for the successful one. The later look-ups return
    // the same engine without asking the factory again.
    EXPECT_EQ(factory.calls, 2) << "a failed attempt is not remembered";
    EXPECT_FALSE(factory.lastOptions.jitEnabled);
    EXPECT_EQ(model.GetScriptEngine(), engine);
    EXPECT_EQ(model.FindScriptEngine(), engine);

    model.Clear();
    EXPECT_EQ(factory.last->disconnects, 1) << "the engine is among the connections";
    EXPECT_EQ(model.FindScriptEngine(), engine) << "Clear keeps the engine";
    // The counter is static and may already hold engines destroyed by earlier tests, so only the
    // difference of one is checked.
    const int destroyed = Testing::CFakeAppScriptEngine::destroyed;
    model.ClearAll();
    EXPECT_EQ(Testing::CFakeAppScriptEngine::destroyed, destroyed + 1);
    EXPECT_EQ(model.FindScriptEngine(), nullptr);
}

// The counts are those expected after a single change of the value. An untracked object fires the
// general state event but not the tracked one.
struct PersistentCase
{
    const char* label;
    bool track;
    int stateChanges;
    int trackedChanges;
};

class SkinModelPersistentObjects : public SkinModelTest, public testing::WithParamInterface<PersistentCase>
{
};

TEST_P(SkinModelPersistentObjects, ValueChangesFireTheStateEvents)
{
    // Nothing is registered yet, and a name must be in the model before it can be made persistent.
    EXPECT_FALSE(model.AddPersistentObject("gain", nullptr, GetParam().track)) << "unknown name";
    onlyNames.ExposeObject("gain");
    CCaptureParam* gain = AddParam("gain", &onlyNames);
    ASSERT_TRUE(model.AddPersistentObject("gain", nullptr, GetParam().track));
    EXPECT_FALSE(model.AddPersistentObject("gain", nullptr, GetParam().track)) << "already persistent";
    CEventCounter state(*model.GetStateChangedEvent());
    CEventCounter tracked(*model.GetTrackedStateChangedEvent());

    gain->SetValue(4.0);
    EXPECT_EQ(state.Count(), GetParam().stateChanges);
    EXPECT_EQ(tracked.Count(), GetParam().trackedChanges);

    // Takes the name out of both dictionaries and ends the watching, but does not delete the
    // parameter. The gain pointer stays usable for the checks that follow.
    model.RemoveObject("gain");
    gain->SetValue(5.0);
    EXPECT_EQ(state.Count(), GetParam().stateChanges) << "removed objects are not watched";
    EXPECT_EQ(model.GetPersistentObjectsDictionary()->Find("gain"), nullptr);
    EXPECT_EQ(model.GetObjectsDictionary()->Find("gain"), nullptr);
    EXPECT_EQ(gain->GetValue(), 5.0) << "the owned object lives until ClearAll";
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinModelPersistentObjects,
                         testing::Values(PersistentCase{"Tracked", true, 1, 1},
                                         PersistentCase{"Untracked", false, 1, 0}),
                         [](const testing::TestParamInfo<PersistentCase>& info) { return info.param.label; });

TEST_F(SkinModelTest, ExposedObjectsKeepTheirFirstEntry)
{
    EXPECT_FALSE(model.AddExposedObject("gain", nullptr));
    Runtime::CDynamicObject first;
    Runtime::CDynamicObject second;
    EXPECT_TRUE(model.AddExposedObject("gain", &first));
    // A second object under the same name is reported as success, yet the look-up keeps returning
    // the first. A null object is refused.
    EXPECT_TRUE(model.AddExposedObject("gain", &second));
    EXPECT_EQ(model.GetExposedObjectsDictionary()->Find("gain"), &first);
    // Both objects are locals, so the model has to drop its entry before they are destroyed.
    model.ClearAll();
}

TEST_F(SkinModelTest, DuplicateNameIsReportedOnceAndOnlyWithALog)
{
    onlyNames.ExposeObject("gain");
    AddParam("gain", &onlyNames);
    auto* second = new CCaptureParam();
    // The name is taken, so registration fails and leaves exactly one message, which quotes the
    // name.
    EXPECT_FALSE(model.RegisterObject("gain", second, &onlyNames, 1));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "'gain' : this object identifier already exists, use another identifier.");

    // Without a log the duplicate is still refused; only the message is left out.
    model.SetMessageLog(nullptr);
    EXPECT_FALSE(model.RegisterObject("gain", new CCaptureParam(), &onlyNames, 1));
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(SkinModelTest, ModelIsFoundByItsTypedLookUp)
{
    auto* entry = new Runtime::CDynamicObject(1);
    // The model is a member of the fixture, so the entry must refer to it without owning it;
    // deleting it through the dictionary would destroy it twice.
    entry->AddInterface(new Core::TOwnership<ISkinModel>(&model, false),
                        Runtime::TTypeIdentity<ISkinModel>::Id);
    ASSERT_TRUE(model.GetObjectsDictionary()->Add("self", entry, true));
    onlyNames.ExposeObject("gain");
    AddParam("gain", &onlyNames);
    EXPECT_EQ(GetSkinModel(*model.GetObjectsDictionary(), "self", true), &model);
    // "gain" exists but offers no ISkinModel, so the look-up gives null and logs an error instead
    // of returning a pointer of the wrong type.
    EXPECT_EQ(GetSkinModel(*model.GetObjectsDictionary(), "gain", true), nullptr);
    EXPECT_TRUE(log.Has(Testing::kError, "gain: Unknown model identifier (wrong object type)."));
}
} // namespace
} // namespace Orvik::AppEngine

namespace Orvik::AppEngine
{
namespace
{
// The parameter's own value is never touched here, so the events counted come from its "locked"
// metadata value alone.
TEST_F(SkinModelTest, MetadataValuesOfPersistentObjectsAreWatchedUntilRemoved)
{
    onlyNames.ExposeObject("gain");
    CCaptureParam* gain = AddParam("gain", &onlyNames);
    DataModel::Objects::CMTSharedMetadata metadata;
    metadata.AddLockedItemWithDefault(true);
    gain->GetWritableInfo().SetMetaData(&metadata);
    ASSERT_TRUE(model.AddPersistentObject("gain", nullptr, true));
    CEventCounter state(*model.GetStateChangedEvent());
    CEventCounter tracked(*model.GetTrackedStateChangedEvent());
    const Runtime::IClonableNamedObjectsFactory* own = gain->GetInfo().GetMetaData();
    auto* locked = static_cast<ICaptureParam*>(
        own->Create("locked", Runtime::TTypeIdentity<ICaptureParam>::Id, nullptr));
    ASSERT_NE(locked, nullptr);

    // The item starts as true, so writing 0 is a real change, and so is writing 1 after the
    // removal.
    locked->SetValue(0.0);
    // Runs the calls queued in the invoker. The counts are read only after this, since a
    // notification may still be waiting there.
    invoker.Drain();
    EXPECT_EQ(state.Count(), 1);
    EXPECT_EQ(tracked.Count(), 1);

    model.RemoveObject("gain");
    locked->SetValue(1.0);
    invoker.Drain();
    EXPECT_EQ(state.Count(), 1) << "the watch chain went with the object";
    // The object came from this factory's Create and goes back to the same factory with the same
    // type identifier, not to delete.
    own->DestroyObject(locked, Runtime::TTypeIdentity<ICaptureParam>::Id);
}
} // namespace
} // namespace Orvik::AppEngine

namespace Orvik::AppEngine
{
namespace
{
// The setting outlives a single test, so the first check holds only if no earlier test has left a
// factory installed.
TEST(SkinModelScriptEngineFactory, ProcessWideFactoryIsNullUntilInstalled)
{
    EXPECT_EQ(GetDefaultScriptEngineFactory(), nullptr);
    Testing::CFakeAppScriptEngineFactory factory;
    SetDefaultScriptEngineFactory(&factory);
    EXPECT_EQ(GetDefaultScriptEngineFactory(), &factory);
    // The factory is a local; without this reset, later tests in the process would find a pointer
    // to a destroyed object.
    SetDefaultScriptEngineFactory(nullptr);
    EXPECT_EQ(GetDefaultScriptEngineFactory(), nullptr);
}
} // namespace
} // namespace Orvik::AppEngine

namespace Orvik::AppEngine
{
namespace
{
TEST_F(SkinModelTest, ObjectsOfAnyTypeAreOwnedUntilClearAll)
{
    // Has no base class, so the template has to remember by itself how to delete it. The
    // destructor's log entry shows when that happens.
    struct CPlain
    {
        explicit CPlain(CCallLog& log) : log(log) {}
        ~CPlain() { log.push_back("plain.deleted"); }
        CCallLog& log;
    };
    AddOwnedObject(model, new CPlain(calls));
    // The type is spelled out because it cannot be deduced from nullptr. A null object must do no
    // harm, neither here nor in ClearAll.
    AddOwnedObject<CPlain>(model, nullptr);
    model.Clear();
    EXPECT_TRUE(calls.empty());
    model.ClearAll();
    EXPECT_EQ(calls, (CCallLog{"plain.deleted"}));
}
} // namespace
} // namespace Orvik::AppEngine
