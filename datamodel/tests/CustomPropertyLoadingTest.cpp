/*
 * Checks how custom-property values reach a capture when they load from a file or finish loading
 * later. A fake number value shares a delivery slot with the test, and finishing it sends a new
 * value to whichever handler is connected. The first tests run the delay-load handler alone, with
 * and without a foreign thread. The fixture then builds a dynamic object over a capture whose
 * metadata supplies fake loaders and savers, and a shared log shows which names were asked for.
 */
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/IFileLoader.h"
#include "datamodel/IFileSaver.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/IDelayLoadedValue.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "datamodel/objects/IDynamicPropertyValueSaver.h"
#include "datamodel/tests/NotificationCounter.h"

#include "foundation/runtime/CDynamicObject.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::NotificationCounter;
using Orvik::Runtime::TTypeIdentity;

// Where a value that loads later sends its final value: the handler, while
// connected.
struct CDelivery
{
    // Guards the handler pointer between the thread that delivers and the one that connects or
    // disconnects. It is recursive because a handler may disconnect during its own delivery, on
    // the thread that already holds the lock.
    std::recursive_mutex lock;
    Orvik::Core::TIArgCommand<IDynamicPropertyValue*>* handler = nullptr;
};

// A custom-property value holding a number; it may still be loading.
class CNumberValue : public virtual IDynamicPropertyValue, public virtual IDelayLoadedValue
{
public:
    // Without a delivery the value is finished; with one it reports itself as loading.
    explicit CNumberValue(double number, std::shared_ptr<CDelivery> delivery = nullptr)
        : number(number), m_delivery(std::move(delivery))
    {
    }

    // Delivers the final value as the loading thread does.
    void Finish(double final)
    {
        // The lock is held during the whole call, so a disconnect on another thread waits until
        // the handler has returned. Requires a value built with a delivery.
        const std::lock_guard lock(m_delivery->lock);
        if (m_delivery->handler != nullptr)
        {
            // The handler receives a new value that has no delivery, so it counts as finished.
            // Nothing here deletes it, so the handler has to take it over.
            m_delivery->handler->Execute(new CNumberValue(final));
        }
    }

    const void* GetInterface(const char* typeId) const override
    {
        return const_cast<CNumberValue*>(this)->GetInterface(typeId);
    }
    void* GetInterface(const char* typeId) override
    {
        // The delay-load interface is offered just while a delivery exists, so finished values
        // look like ordinary ones to a caller that asks.
        const bool delayed =
            m_delivery != nullptr && std::strcmp(typeId, TTypeIdentity<IDelayLoadedValue>::Id) == 0;
        // The cast to the interface comes before the conversion to void*, because a virtual base
        // can lie at another address than the object and the caller casts back to the interface
        // type.
        return delayed ? static_cast<IDelayLoadedValue*>(this) : nullptr;
    }
    Orvik::Core::IDisconnect*
    ConnectLoadHandler(Orvik::Core::TIArgCommand<IDynamicPropertyValue*>* handler) override
    {
        const std::lock_guard lock(m_delivery->lock);
        m_delivery->handler = handler;
        // Deleting the returned connection also disconnects, through its destructor.
        return new CConnection(m_delivery);
    }
    bool IsLoading() const override { return m_delivery != nullptr; }
    bool Serialize(Orvik::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Orvik::Serialization::IReadDataStream&) override { return true; }
    const char* GetTypeId() const override { return "{5D4A8C02-7E1B-4B43-9E6A-2C0F3D9B8A11}"; }
    // The clone takes the number but not the delivery, so a copy of a loading value is a finished
    // one.
    IDynamicPropertyValue* Clone() const override { return new CNumberValue(number); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        // Another value type compares unequal. Whether either side is still loading plays no part.
        const auto* value = dynamic_cast<const CNumberValue*>(&other);
        return value != nullptr && value->number == number;
    }

    double number;

private:
    class CConnection : public Orvik::Core::IDisconnect
    {
    public:
        explicit CConnection(std::shared_ptr<CDelivery> delivery) : m_delivery(std::move(delivery)) {}
        ~CConnection() override { Disconnect(); }
        void Disconnect() override
        {
            // Recursive: the handler may disconnect from inside the delivery.
            const std::lock_guard lock(m_delivery->lock);
            m_delivery->handler = nullptr;
        }

    private:
        // Keeps the lock and the slot alive for the connection even if the value that created it
        // is gone.
        std::shared_ptr<CDelivery> m_delivery;
    };

    std::shared_ptr<CDelivery> m_delivery;
};

// An invoker on another thread: every post waits in the queue.
class COtherThreadInvoker : public Orvik::TestSupport::CQueueThreadInvoker
{
public:
    // Makes the handler queue its work even when the test itself calls it, so nothing is applied
    // before Drain.
    bool IsCurrentThread() override { return false; }
};

double Number(const TIConstCaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>& capture)
{
    const auto* value = dynamic_cast<const CNumberValue*>(&capture.GetValue());
    // -1 marks a value of another type, so the tests use no negative numbers.
    return value != nullptr ? value->number : -1.0;
}

TEST(CCustomPropertyDelayLoadHandlerTest, DeliveryOnTheInvokerThreadAppliesAtOnce)
{
    CCaptureCustomProperty capture;
    // There is no invoker, so the delivery is applied inside Finish and the capture can be checked
    // right after it.
    CCustomPropertyDelayLoadHandler handler(&capture, nullptr);
    NotificationCounter loaded(handler.GetLoadedEvent());
    auto delivery = std::make_shared<CDelivery>();
    CNumberValue loading(0.0, delivery);

    handler.Attach(&loading);
    // The handler disconnects while Finish still holds the lock, which is the nested case the
    // recursive mutex exists for.
    loading.Finish(4.0);
    EXPECT_EQ(Number(capture), 4.0);
    EXPECT_EQ(loaded.count, 1);
    EXPECT_TRUE(handler.HasLoadedValue());
    EXPECT_EQ(delivery->handler, nullptr) << "the finished load is no longer watched";
}

TEST(CCustomPropertyDelayLoadHandlerTest, DeliveryFromAnotherThreadIsAppliedOnTheInvokerThread)
{
    CCaptureCustomProperty capture;
    capture.SetValue(CNumberValue(1.0));
    COtherThreadInvoker invoker;
    CCustomPropertyDelayLoadHandler handler(&capture, &invoker);
    auto delivery = std::make_shared<CDelivery>();
    CNumberValue loading(0.0, delivery);
    handler.Attach(&loading);

    std::thread loader([&loading] { loading.Finish(2.0); });
    // Joining first makes sure the post is in the queue. The capture still shows 1 until Drain
    // runs that one post on this thread.
    loader.join();
    EXPECT_EQ(Number(capture), 1.0);
    EXPECT_EQ(invoker.Drain(), 1);
    EXPECT_EQ(Number(capture), 2.0);
}

TEST(CCustomPropertyDelayLoadHandlerTest, PostsOfADestroyedHandlerDoNothing)
{
    CCaptureCustomProperty capture;
    capture.SetValue(CNumberValue(1.0));
    COtherThreadInvoker invoker;
    auto handler = std::make_unique<CCustomPropertyDelayLoadHandler>(&capture, &invoker);
    // Execute is called directly, without Attach, which leaves a post waiting when the handler is
    // destroyed. If the post still applied its value, the capture would show 9.
    handler->Execute(new CNumberValue(9.0));
    handler.reset();
    invoker.Drain();
    EXPECT_EQ(Number(capture), 1.0);
}

// Hands out loaders and savers by name, recording every name asked for.
class CFileHandlers : public Orvik::Runtime::IClonableNamedObjectsFactory
{
public:
    CFileHandlers(std::vector<std::string> served, std::shared_ptr<std::vector<std::string>> asked,
                  std::shared_ptr<CDelivery> delivery)
        : m_served(std::move(served)), m_asked(std::move(asked)), m_delivery(std::move(delivery))
    {
    }

    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        // Recorded before the check, so refused names appear in the log too and the tests can
        // compare the order of the questions.
        m_asked->emplace_back(name);
        if (std::find(m_served.begin(), m_served.end(), name) == m_served.end())
        {
            return nullptr;
        }
        if (std::strcmp(interfaceId, TTypeIdentity<IDynamicPropertyValueLoader>::Id) == 0)
        {
            // Converted to the interface before it becomes void*. DestroyObject casts back to the
            // same interface, and the two must stay paired for the delete to be valid.
            return static_cast<IDynamicPropertyValueLoader*>(new CLoader(m_delivery));
        }
        if (std::strcmp(interfaceId, TTypeIdentity<IDynamicPropertyValueSaver>::Id) == 0)
        {
            return static_cast<IDynamicPropertyValueSaver*>(new CSaver(m_asked));
        }
        return nullptr;
    }
    bool CanCreate(const char*, const char*) const override { return true; }
    bool DestroyObject(void* object, const char* interfaceId) const override
    {
        if (std::strcmp(interfaceId, TTypeIdentity<IDynamicPropertyValueLoader>::Id) == 0)
        {
            delete static_cast<IDynamicPropertyValueLoader*>(object);
            return true;
        }
        if (std::strcmp(interfaceId, TTypeIdentity<IDynamicPropertyValueSaver>::Id) == 0)
        {
            delete static_cast<IDynamicPropertyValueSaver*>(object);
            return true;
        }
        // For an unknown interface the object is left alone and still belongs to the caller.
        return false;
    }
    Orvik::Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
    // The copy shares the log and the delivery through their shared pointers, so a clone kept by
    // the metadata still reports to the test.
    IClonableNamedObjectsFactory* Clone() const override { return new CFileHandlers(*this); }

private:
    // Loads a value that is still loading; its first number is 5.
    class CLoader : public IDynamicPropertyValueLoader
    {
    public:
        explicit CLoader(std::shared_ptr<CDelivery> delivery) : m_delivery(std::move(delivery)) {}
        IDynamicPropertyValue* Load(const char*) override { return new CNumberValue(5.0, m_delivery); }

    private:
        std::shared_ptr<CDelivery> m_delivery;
    };

    class CSaver : public IDynamicPropertyValueSaver
    {
    public:
        explicit CSaver(std::shared_ptr<std::vector<std::string>> log) : m_log(std::move(log)) {}
        bool Save(const IDynamicPropertyValue& value, const char* path) override
        {
            // Writes path and number as one entry, so saving 3.0 to "/tmp/out.Wav" logs
            // "/tmp/out.Wav=3". The reference cast throws for any other value type.
            m_log->push_back(
                std::string(path) + "=" +
                std::to_string(static_cast<int>(dynamic_cast<const CNumberValue&>(value).number)));
            return true;
        }

    private:
        std::shared_ptr<std::vector<std::string>> m_log;
    };

    std::vector<std::string> m_served;
    std::shared_ptr<std::vector<std::string>> m_asked;
    std::shared_ptr<CDelivery> m_delivery;
};

class CustomPropertyFilesTest : public testing::Test
{
protected:
    // Call this before Load, which needs the object created here. The description is filled in
    // first, so the factory is already in the capture's metadata when the object is built.
    void Describe(std::vector<std::string> served)
    {
        // The metadata, the factory and the info are gone when this method returns, so the
        // capture's description has to hold what later loads need.
        CMTSharedMetadata metadata;
        metadata.AddNamedObjectsFactory(CFileHandlers(std::move(served), asked, delivery));
        CCustomPropertyInfo info("IR", "", &metadata);
        capture.GetWritableInfo().CopyFrom(info);
        object.reset(CDynamicObjectBuilder().CreateDynamicObject(
            static_cast<ICaptureCustomProperty*>(&capture), false));
    }

    bool Load(const char* path)
    {
        auto* loader = static_cast<IFileLoader*>(object->GetInterface(TTypeIdentity<IFileLoader>::Id));
        // False means either that the object offers no loader or that loading failed.
        return loader != nullptr && loader->Load(path);
    }

    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<CDelivery> delivery = std::make_shared<CDelivery>();
    CCaptureCustomProperty capture;
    // Declared after the capture so that it is destroyed first, as it works on that capture.
    std::unique_ptr<Orvik::Runtime::CDynamicObject> object;
};

TEST_F(CustomPropertyFilesTest, LoaderIsChosenByTheLowerCaseExtension)
{
    Describe({"wav_file_loader"});
    // The extension is lowered to "wav" for the name. Its loader is found at once, so the fallback
    // "ANY_file_loader" is not asked for.
    EXPECT_TRUE(Load("/tmp/Room.WAV"));
    EXPECT_EQ(Number(capture), 5.0);
    EXPECT_EQ(*asked, (std::vector<std::string>{"wav_file_loader"}));

    EXPECT_FALSE(Load("/tmp/Room.FLAC"));
    // Skips the entry left by the first load. The specific name comes first and the general one
    // after it.
    EXPECT_EQ((std::vector<std::string>(asked->begin() + 1, asked->end())),
              (std::vector<std::string>{"flac_file_loader", "ANY_file_loader"}));
    EXPECT_FALSE(Load("/tmp/noextension"));
    EXPECT_EQ(asked->size(), 3u) << "no extension, no question";
}

TEST_F(CustomPropertyFilesTest, LoadedValueFinishingLaterReachesTheCapture)
{
    Describe({"ANY_file_loader"});
    ASSERT_TRUE(Load("/tmp/a.aiff"));
    EXPECT_EQ(Number(capture), 5.0);
    // A second value on the same delivery stands in for the loading thread: its Finish reaches the
    // handler that was connected for the loaded value. The 0.0 is not delivered, 6.0 is.
    CNumberValue(0.0, delivery).Finish(6.0);
    EXPECT_EQ(Number(capture), 6.0);
}

TEST_F(CustomPropertyFilesTest, ReadOnlyPropertiesSaveAndWritableOnesLoad)
{
    Describe({"ANY_file_saver"});
    capture.SetValue(CNumberValue(3.0));
    // A view of the same capture through its const interface. It offers a saver and no loader, and
    // the writable object the reverse.
    const std::unique_ptr<Orvik::Runtime::CDynamicObject> readOnly(
        CDynamicObjectBuilder().CreateDynamicObject(static_cast<const IConstCaptureCustomProperty*>(&capture),
                                                    false));
    EXPECT_EQ(object->GetInterface(TTypeIdentity<IFileSaver>::Id), nullptr);
    EXPECT_EQ(readOnly->GetInterface(TTypeIdentity<IFileLoader>::Id), nullptr);

    auto* saver = static_cast<IFileSaver*>(readOnly->GetInterface(TTypeIdentity<IFileSaver>::Id));
    ASSERT_NE(saver, nullptr);
    EXPECT_TRUE(saver->Save("/tmp/out.Wav"));
    // The wav saver is not served, so the general one follows. The path reaches it in its original
    // case.
    EXPECT_EQ(*asked, (std::vector<std::string>{"wav_file_saver", "ANY_file_saver", "/tmp/out.Wav=3"}));
}
} // namespace
