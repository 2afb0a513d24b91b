/*
 * Checks how the objects of one skin model are made available in another, by direct import or
 * through thread proxies, and which names and filters apply. The fixture fills a second model,
 * source, and the tests bring its objects into the inherited model and compare the names found
 * there. Further tests build a model from a file with a hook for extra action types, and follow
 * metadata listeners until the model is cleared.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "skin/model/ModelObjectExposure.h"
#include "skin/model/tests/CFakeCustomAction.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "skin/parser/skinmodel/CSkinModelExposure.h"

#include <set>

namespace Orvik::AppEngine::Testing
{
namespace
{
// A second model offering a writable parameter a, an action b and, exposed
// to scripts, a only.
class ModelObjectExposureTest : public RuntimeElementsTest
{
protected:
    ModelObjectExposureTest() : source(&timers, &sourceInvoker, nullptr, nullptr), plain(false)
    {
        plain.ExposeObject("a");
        plain.ExposeObject("b");
        auto* a = new DataModel::Objects::CCaptureParam();
        a->GetWritableInfo().Copy(
            DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, 0, 10, 4));
        a->SetValue(4.0);
        // The casts decide the kind under which each object is registered: a as a writable
        // parameter, b as an action. The proxy test looks for the same kinds on the other side.
        source.RegisterObject("a", static_cast<DataModel::ICaptureParam*>(a), &plain, 1);
        source.RegisterObject(
            "b",
            static_cast<DataModel::Objects::IConstAction*>(new DataModel::Objects::CAction(nullptr, false)),
            &plain, 1);
        // Only a is in the set that the public import reads, so b stays out of it although it is
        // registered.
        source.AddExposedObject("a", nullptr);
    }
    // The inherited model outlives source, which is a member of this class. Its entries for
    // source's objects therefore have to go before source is destroyed.
    ~ModelObjectExposureTest() override { model.ClearAll(); }

    // A set sorts the names, so the tests do not depend on the dictionary's order.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(
            model.GetObjectsDictionary()->GetNames());
        for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
        {
            names.insert(iterator->GetValue());
        }
        return names;
    }

    // Declared before source, which gets its address in the constructor and is destroyed first.
    TestSupport::CQueueThreadInvoker sourceInvoker;
    CSkinModel source;
    // Only the objects themselves, no companions.
    CSkinModelExposure plain;
};

// While source has no name its object arrives as plain a. Once it is called fx the filter is
// matched against the full name: the public set offers only fx.a, the filter admits only fx.b, so
// nothing is added, yet the call succeeds.
TEST_F(ModelObjectExposureTest, PublicObjectsTakeTheModelsNameAndTheFilter)
{
    EXPECT_TRUE(ImportPublicObjects(model, source, nullptr));
    EXPECT_EQ(Names(), std::set<std::string>{"a"});
    source.SetName("fx");
    CSkinModelExposure onlyB(false);
    onlyB.ExposeObject("fx.b");
    EXPECT_TRUE(ImportPublicObjects(model, source, &onlyB));
    EXPECT_EQ(Names(), std::set<std::string>{"a"});
    // This import is not limited to the exposed set. The set passed as the last argument works the
    // other way round here: fx.b, which it names, is left out, and fx.a comes in.
    EXPECT_TRUE(ImportModelObjects(model, source, nullptr, &onlyB));
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "fx.a"}));
    // Withdrawing takes the bare names away, as an item's entries stand in
    // its parent.
    WithdrawModelObjects(model, source);
    EXPECT_EQ(Names(), std::set<std::string>{"fx.a"});
}

// The model itself is entered under its name, and its objects under that name and a dot. A write
// through the proxy must show in source's own parameter, with no queue drained in between.
TEST_F(ModelObjectExposureTest, ThreadProxiesKeepWritableKindsWritable)
{
    source.SetName("fx");
    EXPECT_TRUE(PublishModelWithThreadProxies(model, source, nullptr));
    EXPECT_NE(Find<ISkinModel>("fx"), nullptr);
    ASSERT_NE(Param("fx.a"), nullptr);
    EXPECT_EQ(Param("fx.a")->GetValue(), 4.0);
    Param("fx.a")->SetValue(6.0);
    EXPECT_EQ(source.GetObjectsDictionary()->GetParam("a", false)->GetValue(), 6.0);
    EXPECT_NE(Find<DataModel::Objects::IConstAction>("fx.b"), nullptr);
}

// The filter lacks the name fx itself, so the model gets no entry of its own, but this neither
// fails the call nor holds back fx.a.
TEST_F(ModelObjectExposureTest, RejectedModelNameStillProxiesTheAdmittedObjects)
{
    source.SetName("fx");
    CSkinModelExposure onlyA(false);
    onlyA.ExposeObject("fx.a");
    EXPECT_TRUE(ExposeModelWithThreadProxies(model, source, &onlyA));
    EXPECT_EQ(Names(), std::set<std::string>{"fx.a"});
}

// The hook runs once, with the factory and the path, early enough for the type it adds to be known
// when the action is read. An action type that nobody has added would fail the load.
TEST_F(ModelObjectExposureTest, BuildModelFromFileLetsTheHookAddActionTypes)
{
    const std::string path =
        Write("hooked.model", "<MODEL><ACTION id='go' type='Hooked' persistent='1'/></MODEL>");
    CSkinModel built(&timers, &invoker, nullptr, nullptr);
    int hooks = 0;
    EXPECT_TRUE(BuildModelFromFile(path.c_str(), built, &log,
                                   [&](ICustomAppModel& factory, const char* file)
                                   {
                                       ++hooks;
                                       EXPECT_EQ(std::string(file), path);
                                       factory.AddCustomActionFactory("Hooked",
                                                                      new CFakeCustomActionFactory(), true);
                                   }));
    EXPECT_EQ(hooks, 1);
    EXPECT_NE(built.GetObjectsDictionary()->Find("go"), nullptr);
    // A file that cannot be found gives false; an empty hook is accepted as an argument.
    EXPECT_FALSE(BuildModelFromFile(folder.File("missing.model").c_str(), built, &log, {}));
}
} // namespace
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
namespace
{
// Counts the notifications it gets.
struct CCountingListener : Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

TEST_F(RuntimeElementsTest, MetadataListenersFollowValueItemsUntilTheModelGoes)
{
    DataModel::Objects::CMTSharedMetadata metadata;
    DataModel::Objects::CMTCaptureParam* locked = metadata.AddLockedItemWithDefault(false);
    ASSERT_NE(locked, nullptr);
    DataModel::Objects::CParamInfo info;
    info.SetMetaData(&metadata);
    CCountingListener first;
    CCountingListener second;
    ConnectMetadataListeners(model, info, &first, &second);
    // Null listeners must be accepted and must not displace the two connected before.
    ConnectMetadataListeners(model, info, nullptr, nullptr);

    const char* paramId = Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id;
    auto* view =
        static_cast<DataModel::ICaptureParam*>(info.GetMetaData()->Create("locked", paramId, &invoker));
    ASSERT_NE(view, nullptr);
    view->SetValue(1.0);
    invoker.Drain();
    // The exact number of notifications is left open; what matters is that both listeners get the
    // same number. They are delivered through the invoker, so they are counted only after Drain.
    EXPECT_GE(first.count, 1);
    EXPECT_EQ(first.count, second.count);
    // Clearing the model must disconnect the listeners. They are locals of this test while the
    // model belongs to the fixture, so a connection left behind would point to objects that are
    // gone.
    model.ClearAll();
    const int before = first.count;
    view->SetValue(0.0);
    invoker.Drain();
    EXPECT_EQ(first.count, before);
    // The view goes back to the metadata that created it, with the same type id.
    info.GetMetaData()->DestroyObject(view, paramId);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
