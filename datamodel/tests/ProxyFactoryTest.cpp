/*
 * Creates proxies through CNamedObjectsMTProxyFactory by object name and interface id, and checks
 * that they work against their sources. A Model fills a dictionary with named test objects, each a
 * map from interface ids to pointers; the factory looks the source up there, and a table of rows
 * pairs each id with a check of the proxy made for it. Since proxies travel as void pointers, the
 * type offered, the type cast back to and the id must agree exactly. Further tests cover refused
 * requests, destruction and the threads on which lookup and notification run.
 */
#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CMTCaptureCurve.h"
#include "datamodel/objects/CMTCaptureCustomProperty.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CMTCaptureString.h"
#include "datamodel/objects/CMTCaptureSurface.h"
#include "datamodel/proxies/CNamedObjectsMTProxyFactory.h"
#include "datamodel/proxies/TICaptureObjectProxy.h"
#include "datamodel/serialization/IValueSerializable.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"

#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "foundation/serialization/CDataBuffer.h"
#include "system/CMessageLoopThread.h"
#include "system/CMutexThreadInvoker.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CallCommand;
using Orvik::DataModel::Testing::NotificationCounter;

// A dynamic object offering the views it was given; it records the thread
// that asks it last.
class CTestObject : public Orvik::Runtime::IDynamicObject
{
public:
    template <class I> CTestObject& Offer(const char* id, I* view)
    {
        m_views[id] = static_cast<void*>(view);
        return *this;
    }

    const void* GetInterface(const char* id) const override { return Find(id); }
    void* GetInterface(const char* id) override { return Find(id); }

    // Mutable because the const lookup writes it too. It has no lock, so read it only after the
    // asking call has returned.
    mutable std::thread::id askedOn;

private:
    // The id becomes a std::string for the lookup, so it must not be null, and its letters must
    // match in case: some ids here mix upper and lower case, such as 4a83 in the writable param
    // id. An id that was not offered answers null.
    void* Find(const char* id) const
    {
        askedOn = std::this_thread::get_id();
        const auto found = m_views.find(id);
        return found == m_views.end() ? nullptr : found->second;
    }

    std::map<std::string, void*> m_views;
};

// A value that writes and reads one double.
class CTestValue : public Orvik::Serialization::IValueSerializable
{
public:
    bool Serialize(Orvik::Serialization::IWriteDataHolder& holder) const override
    {
        return holder.WriteDouble(value);
    }
    bool DeSerialize(const Orvik::Serialization::IReadDataHolder& holder) override
    {
        return holder.ReadDouble(value);
    }

    double value = 0.0;
};

// The value type is taken from TCaptureTraits, so naming the info interface is enough to name the
// whole capture interface.
template <class IConstInfo>
using ConstCapture = TIConstCaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>;
template <class IConstInfo>
using Capture = TICaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>;

// The views of one capture as the proxy factory asks for them.
template <class IConstInfo, class C>
void OfferCapture(CTestObject& object, C& capture, const char* id, const char* constId)
{
    // The same capture goes in twice, once as the writable interface and once as the read-only
    // one; the conversion of &capture picks the right base each time.
    object.Offer<Capture<IConstInfo>>(id, &capture)
        .template Offer<ConstCapture<IConstInfo>>(constId, &capture);
}

// One complete set of sources with the dictionary that names them. The dictionary comes last
// because it points into the members above it, and is therefore destroyed first.
struct Model
{
    Model()
    {
        param.GetWritableInfo().SetName("param");
        param.GetWritableInfo().SetMax(1.0);
        text.GetWritableInfo().SetName("text");
        curve.GetWritableInfo().SetName("curve");
        surface.GetWritableInfo().SetName("surface");
        custom.GetWritableInfo().SetName("custom");
        action.GetActionInfo().SetName("action");
        // Indexing creates the test object on first use; later uses of the same name add to it.
        OfferCapture<IConstParamInfo>(objects["param"], param, "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}",
                                      "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}");
        // GetInfo hands out a const view while Offer keeps plain void pointers, hence the
        // const_cast.
        objects["param"]
            .Offer<IConstObjectInfo>("{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}",
                                     const_cast<IConstParamInfo*>(&param.GetInfo()))
            .Offer<Orvik::Core::IValueChangedEventProvider>("{DC3A7CEB-F679-4717-9E05-43AA308C0208}", &param);
        OfferCapture<IConstStringInfo>(objects["text"], text, "{1D41C51D-D802-4836-BFC9-14D33EDE6974}",
                                       "{30196F3F-B5D5-4571-930A-83D3F0E32D16}");
        OfferCapture<IConstCurveInfo>(objects["curve"], curve, "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}",
                                      "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}");
        OfferCapture<IConstSurfaceInfo>(objects["surface"], surface, "{98B642F9-935C-4f63-94FD-66A23E6E11B2}",
                                        "{72BCFC64-1048-4321-BA13-3A56808BD2F3}");
        OfferCapture<IConstCustomPropertyInfo>(objects["custom"], custom,
                                               "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}",
                                               "{3DBC9638-F75F-40c4-866D-74377031ECC8}");
        objects["action"].Offer<IConstAction>("{4C631B07-8FDD-4987-9124-736B79C0F3E0}", &action);
        // One value is offered as three interfaces, each under its own id and converted to its own
        // base.
        objects["value"]
            .Offer<Orvik::Serialization::IValueSerialize>("{953AB8FA-6848-432F-8E73-D4F694BF659F}", &value)
            .Offer<Orvik::Serialization::IValueDeSerialize>("{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}", &value)
            .Offer<Orvik::Serialization::IValueSerializable>("{4D6801CB-A793-4C49-ABD4-A1DC158287FA}",
                                                             &value);
        // Entries are added once the map is complete. A std::map does not move its nodes, so the
        // addresses handed over stay valid for as long as the model lives.
        for (auto& [name, object] : objects)
        {
            dictionary.Add(name.c_str(), &object, false);
        }
    }

    CMTCaptureParam param;
    CMTCaptureString text;
    CMTCaptureCurve curve;
    CMTCaptureSurface surface;
    CMTCaptureCustomProperty custom;
    int actionRuns = 0;
    // The command captures this, so a Model must stay where it was built; a copy would go on
    // counting in the original.
    CallCommand run{[this] { ++actionRuns; }};
    // Declared after run, whose address it takes, so that it is destroyed before it.
    CAction action{&run, false};
    CTestValue value;
    std::map<std::string, CTestObject> objects;
    Orvik::Runtime::CDynamicObjectsDictionary dictionary;
};

// A capture proxy seen through the view it was made for; checks that the
// view is a working proxy of the named source.
template <class IConstInfo>
std::function<void(void*, Model&)> CaptureCheck(bool writable, bool proxyView, const char* name)
{
    // The lambda copies its settings, so it can be kept in a row and called later. The name is
    // copied as a pointer only and must live long enough, as the literals in AllRows do.
    return [=](void* made, Model&)
    {
        using IConst = ConstCapture<IConstInfo>;
        using IWritable = Capture<IConstInfo>;
        IConst* capture = nullptr;
        // A cast from void does not adjust the address, so the first cast must name the exact type
        // the factory made for the id: the writable or read-only capture, or its proxy view. From
        // there ordinary upcasts lead to IConst.
        if (writable)
        {
            capture = proxyView
                          ? static_cast<IConst*>(static_cast<TICaptureObjectProxy<IConst, IWritable>*>(made))
                          : static_cast<IWritable*>(made);
        }
        else
        {
            capture = proxyView ? static_cast<TIConstCaptureObjectProxy<IConst>*>(made)
                                : static_cast<IConst*>(made);
        }
        EXPECT_STREQ(capture->GetInfo().GetName(), name);
        // A read-only proxy must not be convertible to the writable interface, or its holder could
        // change the source through a cast.
        EXPECT_EQ(dynamic_cast<IWritable*>(capture) != nullptr, writable);
        // The update interface is reached by a cross-cast, even for rows whose id does not name a
        // proxy view. ASSERT_NE returns from the enclosing function, so the lambda has to return
        // void.
        auto* update = dynamic_cast<IProxyValueUpdate*>(capture);
        ASSERT_NE(update, nullptr);
        update->UpdateProxyValue();
    };
}

struct Row
{
    const char* id;
    const char* object;
    // The pointer must have the type that belongs to id, since the check casts it without a test.
    // The Model gives access to the source, so a check can change one side and look at the other.
    std::function<void(void*, Model&)> check;
};

// Five kinds of capture take four rows each: writable, writable proxy view, read-only and
// read-only proxy view. With the action, the object info, the value-changed event and the three
// serialization interfaces that makes 5 * 4 + 6 = 26 rows.
std::vector<Row> AllRows()
{
    using namespace Orvik::Serialization;
    return {
        {"{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", "param",
         CaptureCheck<IConstParamInfo>(true, false, "param")},
        {"{A8AA2B66-EB69-4C72-9AC9-37369F16311C}", "param",
         CaptureCheck<IConstParamInfo>(true, true, "param")},
        {"{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", "param",
         CaptureCheck<IConstParamInfo>(false, false, "param")},
        {"{BAC12AE3-7DDA-424B-A108-5576161281A6}", "param",
         CaptureCheck<IConstParamInfo>(false, true, "param")},
        {"{1D41C51D-D802-4836-BFC9-14D33EDE6974}", "text",
         CaptureCheck<IConstStringInfo>(true, false, "text")},
        {"{F1B8BEA2-6A67-4A55-8861-D6F8FC80CB85}", "text",
         CaptureCheck<IConstStringInfo>(true, true, "text")},
        {"{30196F3F-B5D5-4571-930A-83D3F0E32D16}", "text",
         CaptureCheck<IConstStringInfo>(false, false, "text")},
        {"{38FB6757-9CDB-44F1-AAF0-873477AE0819}", "text",
         CaptureCheck<IConstStringInfo>(false, true, "text")},
        {"{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}", "curve",
         CaptureCheck<IConstCurveInfo>(true, false, "curve")},
        {"{7DA8231B-9D60-4743-AF67-5D5DF1D40180}", "curve",
         CaptureCheck<IConstCurveInfo>(true, true, "curve")},
        {"{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}", "curve",
         CaptureCheck<IConstCurveInfo>(false, false, "curve")},
        {"{C4A61C8A-65F0-4933-8949-A12FDCE557FD}", "curve",
         CaptureCheck<IConstCurveInfo>(false, true, "curve")},
        {"{98B642F9-935C-4f63-94FD-66A23E6E11B2}", "surface",
         CaptureCheck<IConstSurfaceInfo>(true, false, "surface")},
        {"{2492DF0E-0252-4F8E-9EBA-88F489CF775E}", "surface",
         CaptureCheck<IConstSurfaceInfo>(true, true, "surface")},
        {"{72BCFC64-1048-4321-BA13-3A56808BD2F3}", "surface",
         CaptureCheck<IConstSurfaceInfo>(false, false, "surface")},
        {"{91338A77-B291-40CF-8C1F-05E09722D0B5}", "surface",
         CaptureCheck<IConstSurfaceInfo>(false, true, "surface")},
        {"{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}", "custom",
         CaptureCheck<IConstCustomPropertyInfo>(true, false, "custom")},
        {"{2224A92F-9E26-465A-910E-FEF1186B5FF1}", "custom",
         CaptureCheck<IConstCustomPropertyInfo>(true, true, "custom")},
        {"{3DBC9638-F75F-40c4-866D-74377031ECC8}", "custom",
         CaptureCheck<IConstCustomPropertyInfo>(false, false, "custom")},
        {"{EF6F657A-84DA-4B14-B207-16850C0956A4}", "custom",
         CaptureCheck<IConstCustomPropertyInfo>(false, true, "custom")},
        {"{4C631B07-8FDD-4987-9124-736B79C0F3E0}", "action",
         [](void* made, Model& model)
         {
             auto* action = static_cast<IConstAction*>(made);
             EXPECT_STREQ(action->GetInfo().GetName(), "action");
             // The count is read straight after the call, so the command must have run before
             // Execute returns.
             action->Execute();
             EXPECT_EQ(model.actionRuns, 1);
         }},
        {"{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}", "param",
         [](void* made, Model& model)
         {
             auto* info = static_cast<IConstObjectInfo*>(made);
             // The counter hangs on the proxy's own event, while the rename goes to the source:
             // one change has to arrive exactly once, without a queue to drain.
             NotificationCounter changes(info->GetEventProvider());
             model.param.GetWritableInfo().SetName("renamed");
             EXPECT_EQ(changes.count, 1);
             EXPECT_STREQ(info->GetName(), "renamed");
         }},
        {"{DC3A7CEB-F679-4717-9E05-43AA308C0208}", "param",
         [](void* made, Model& model)
         {
             NotificationCounter changes(
                 static_cast<Orvik::Core::IValueChangedEventProvider*>(made)->GetValueChangedEvent());
             model.param.SetValue(0.5);
             EXPECT_EQ(changes.count, 1);
         }},
        {"{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}", "value",
         [](void* made, Model& model)
         {
             CDataBuffer stored;
             // What is stored in the buffer here must end up in the source's value, written there
             // through the proxy.
             stored.WriteDouble(2.5);
             EXPECT_TRUE(static_cast<IValueDeSerialize*>(made)->DeSerialize(stored));
             EXPECT_EQ(model.value.value, 2.5);
         }},
        {"{953AB8FA-6848-432F-8E73-D4F694BF659F}", "value",
         [](void* made, Model& model)
         {
             // The source's value is set after the proxy was made, so the 3.5 in the buffer cannot
             // come from a copy taken at creation.
             model.value.value = 3.5;
             CDataBuffer written;
             EXPECT_TRUE(static_cast<IValueSerialize*>(made)->Serialize(written));
             double read = 0;
             EXPECT_TRUE(written.ReadDouble(read));
             EXPECT_EQ(read, 3.5);
         }},
        {"{4D6801CB-A793-4C49-ABD4-A1DC158287FA}", "value",
         [](void* made, Model&)
         {
             // A round trip through the proxy alone: 4.5 goes in from one buffer and must come out
             // in a second, new one.
             auto* value = static_cast<IValueSerializable*>(made);
             CDataBuffer buffer;
             buffer.WriteDouble(4.5);
             EXPECT_TRUE(value->DeSerialize(buffer));
             CDataBuffer written;
             EXPECT_TRUE(value->Serialize(written));
             double read = 0;
             EXPECT_TRUE(written.ReadDouble(read));
             EXPECT_EQ(read, 4.5);
         }},
    };
}

TEST(NamedObjectsMTProxyFactory, MakesAWorkingProxyForEachOfTheTwentySixInterfaces)
{
    const std::vector<Row> rows = AllRows();
    // Stops the test if a row is added or lost without the expected number being changed with it.
    ASSERT_EQ(rows.size(), 26u);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        // Each row gets a fresh model, since checks leave traces: one renames the param, and the
        // action check expects exactly one run.
        Model model;
        Orvik::System::CMutexThreadInvoker invoker;
        // Declared after the model and the invoker, whose addresses it takes, so the factory is
        // destroyed first.
        CNamedObjectsMTProxyFactory factory(&model.dictionary, &invoker);
        EXPECT_TRUE(factory.CanCreate(row.object, row.id));
        // No context is given to post to, so the checks above expect a change on one side to show
        // on the other at once.
        void* made = factory.Create(row.object, row.id, nullptr);
        ASSERT_NE(made, nullptr);
        row.check(made, model);
        // The id is needed again, because a void pointer alone does not tell the proxy's type.
        EXPECT_TRUE(factory.DestroyObject(made, row.id));
    }
}

TEST(NamedObjectsMTProxyFactory, RefusesWhatItCannotProxy)
{
    Model model;
    Orvik::System::CMutexThreadInvoker invoker;
    CNamedObjectsMTProxyFactory factory(&model.dictionary, &invoker);
    const char* paramId = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
    // The text object exists but does not offer the param interface, so the name is found and the
    // id is not.
    EXPECT_EQ(factory.Create("text", paramId, nullptr), nullptr);
    EXPECT_EQ(factory.Create("missing", paramId, nullptr), nullptr);
    // A null id is refused with a null result, and CanCreate below agrees with Create on it.
    EXPECT_EQ(factory.Create("param", nullptr, nullptr), nullptr);
    EXPECT_EQ(factory.Create("param", "{00000000-0000-0000-0000-000000000000}", nullptr), nullptr);
    EXPECT_FALSE(factory.CanCreate("param", "{00000000-0000-0000-0000-000000000000}"));
    EXPECT_FALSE(factory.CanCreate("param", nullptr));
}

TEST(NamedObjectsMTProxyFactory, DestroysOnlyTheProxiesItMade)
{
    Model model;
    Orvik::System::CMutexThreadInvoker invoker;
    CNamedObjectsMTProxyFactory factory(&model.dictionary, &invoker);
    const char* paramId = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
    using IConst = ConstCapture<IConstParamInfo>;

    // A pointer to the source itself is refused although it has the right type for the id; the
    // write and read after it show that the source still works.
    EXPECT_FALSE(factory.DestroyObject(static_cast<IConst*>(&model.param), paramId));
    model.param.SetValue(0.25);
    EXPECT_EQ(model.param.GetValue(), 0.25);

    void* first = factory.Create("param", paramId, nullptr);
    void* second = factory.Create("param", paramId, nullptr);
    // Two requests for the same name and id give two separate proxies, so each needs its own
    // DestroyObject.
    ASSERT_NE(first, second);
    // An id other than the one the proxy was made for must leave it alive, which the read of 0.25
    // after it confirms.
    EXPECT_FALSE(factory.DestroyObject(first, "{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(static_cast<IConst*>(first)->GetValue(), 0.25);
    EXPECT_TRUE(factory.DestroyObject(first, paramId));
    // Destroying the same pointer a second time is refused instead of deleting twice.
    EXPECT_FALSE(factory.DestroyObject(first, paramId));
    {
        // The second proxy came from the other factory and is still accepted here, so proxies are
        // not bound to the one factory object that made them.
        CNamedObjectsMTProxyFactory another(&model.dictionary, &invoker);
        EXPECT_TRUE(another.DestroyObject(second, paramId));
    }
}

TEST(NamedObjectsMTProxyFactory, LooksUpOnTheSourceThreadAndPostsToTheContext)
{
    Orvik::System::CMessageLoopThread sourceThread;
    // Kept on the heap, so that the model can be destroyed at a chosen moment and on the source
    // thread.
    auto model = std::make_unique<Model>();
    Orvik::TestSupport::CQueueThreadInvoker target;
    {
        // The inner scope ends the factory before the model, whose dictionary it points to.
        CNamedObjectsMTProxyFactory factory(&model->dictionary, &sourceThread);
        auto* proxy = static_cast<TIConstCaptureObjectProxy<ConstCapture<IConstParamInfo>>*>(
            factory.Create("param", "{BAC12AE3-7DDA-424B-A108-5576161281A6}",
                           static_cast<Orvik::System::IThreadInvoker*>(&target)));
        ASSERT_NE(proxy, nullptr);
        // Create has returned, so askedOn is settled. It must name a thread other than this one,
        // because the lookup belongs on the source thread.
        EXPECT_NE(model->objects["param"].askedOn, std::this_thread::get_id());
        {
            // The counter's scope closes before the proxy is destroyed, since it was built on the
            // proxy's event.
            NotificationCounter changes(proxy->GetValueChangedEvent());
            // RunOn waits for the write, so the zero count after it means that the notification is
            // queued, not merely late. Drain, called on this thread, delivers it, and the proxy
            // then answers 0.75.
            Orvik::DataModel::Testing::RunOn(sourceThread, [&] { model->param.SetValue(0.75); });
            EXPECT_EQ(changes.count, 0);
            target.Drain();
            EXPECT_EQ(changes.count, 1);
            EXPECT_EQ(proxy->GetValue(), 0.75);
        }
        EXPECT_TRUE(factory.DestroyObject(proxy, "{BAC12AE3-7DDA-424B-A108-5576161281A6}"));
    }
    // The sources are destroyed on the thread they were written on, after the proxy and the
    // factory are gone.
    Orvik::DataModel::Testing::RunOn(sourceThread, [&] { model.reset(); });
}
} // namespace
