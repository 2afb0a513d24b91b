/*
 * Checks a plug-in slot at its two ends: a value whose module is still loading, and a plug-in
 * taken out again. The fixture gives the slot's property a loader factory that returns a
 * CLoadingValue for ".so" files. The slot connects a handler to that value, and the handler lands
 * in the CDelivery which the value, its copies and the test share. The test then plays the
 * background loader: it ends the load, passes the final value to the handler and drains the
 * invoker before it looks at the skin.
 */
#include "hosting/actions/CParamsMappingTable.h"
#include "hosting/tests/SlotSkin.h"

#include "datamodel/objects/IDelayLoadedValue.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/headless/ScriptedDialogRunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing::SlotLoadingAndRemoval
{
namespace
{
using DataModel::Objects::IDelayLoadedValue;
using DataModel::Objects::IDynamicPropertyValue;
using Loader = DataModel::Objects::IDynamicPropertyValueLoader;

// Where a plug-in value that loads in the background sends its final value.
struct CDelivery
{
    // Recursive because the test calls the handler with the lock held: a handler that drops its
    // connection there enters CConnection::Disconnect and locks again on the same thread.
    std::recursive_mutex lock;
    Core::TIArgCommand<IDynamicPropertyValue*>* handler = nullptr;
    bool loading = true;
};

// A plug-in value whose module still loads; its copies share the load.
class CLoadingValue : public CBuiltInPluginPropertyValue, public virtual IDelayLoadedValue
{
public:
    explicit CLoadingValue(std::shared_ptr<CDelivery> delivery) : m_delivery(std::move(delivery)) {}

    CLoadingValue* Clone() const override { return new CLoadingValue(*this); }
    const void* GetInterface(const char* typeId) const override
    {
        return const_cast<CLoadingValue*>(this)->GetInterface(typeId);
    }
    void* GetInterface(const char* typeId) override
    {
        // The base class is asked only for other interfaces. The cast comes before the conversion
        // to void*, as the caller takes the result for an IDelayLoadedValue pointer and a virtual
        // base can lie at another address than the object.
        if (std::strcmp(typeId, Runtime::TTypeIdentity<IDelayLoadedValue>::Id) == 0)
        {
            return static_cast<IDelayLoadedValue*>(this);
        }
        return CBuiltInPluginPropertyValue::GetInterface(typeId);
    }
    Core::IDisconnect* ConnectLoadHandler(Core::TIArgCommand<IDynamicPropertyValue*>* handler) override
    {
        // There is room for one handler: a later call replaces it, and a disconnect sets it to
        // null. The connection shares the delivery, so it can outlive the value it came from.
        const std::lock_guard lock(m_delivery->lock);
        m_delivery->handler = handler;
        return new CConnection(m_delivery);
    }
    bool IsLoading() const override
    {
        const std::lock_guard lock(m_delivery->lock);
        return m_delivery->loading;
    }

private:
    class CConnection : public Core::IDisconnect
    {
    public:
        explicit CConnection(std::shared_ptr<CDelivery> delivery) : m_delivery(std::move(delivery)) {}
        // Deleting the connection is enough to end the delivery; after an earlier Disconnect this
        // only stores null again.
        ~CConnection() override { Disconnect(); }
        void Disconnect() override
        {
            const std::lock_guard lock(m_delivery->lock);
            m_delivery->handler = nullptr;
        }

    private:
        std::shared_ptr<CDelivery> m_delivery;
    };

    std::shared_ptr<CDelivery> m_delivery;
};

// The slot property's loaders: ".so" modules load in the background.
class CBackgroundLoaders : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    class CBackgroundLoader : public virtual Loader
    {
    public:
        // The path is ignored, so a test can choose a file that does not exist. The delivery has
        // to be set before a load.
        IDynamicPropertyValue* Load(const char*) override { return new CLoadingValue(delivery); }
    };

    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        // Converted to Loader* before it becomes void*, because DestroyObject casts the same
        // pointer back to Loader*.
        return CanCreate(name, interfaceId) ? static_cast<Loader*>(new CBackgroundLoader) : nullptr;
    }
    bool CanCreate(const char* name, const char* interfaceId) const override
    {
        return std::strcmp(name, "so_file_loader") == 0 &&
               std::strcmp(interfaceId, Runtime::TTypeIdentity<Loader>::Id) == 0;
    }
    bool DestroyObject(void* object, const char*) const override
    {
        delete static_cast<Loader*>(object);
        return true;
    }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
    IClonableNamedObjectsFactory* Clone() const override { return new CBackgroundLoaders; }

    // Static, so that clones of the factory and the loaders they make use the delivery the fixture
    // set.
    static inline std::shared_ptr<CDelivery> delivery;
};

// CSlotSkin with the slot's displayed name in "shown".
class CNamedSlotSkin : public AppEngine::IAppModelConnect
{
public:
    CNamedSlotSkin()
    {
        m_shown.AddView(static_cast<DataModel::ICaptureString*>(&shown), false,
                        Runtime::TTypeIdentity<DataModel::ICaptureString>::Id);
    }
    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        return std::strcmp(identifier, "shown") == 0 ? &m_shown : slot.FindModelObject(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return slot.GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }
    std::string Shown() const { return slot.Text(shown); }

    CSlotSkin slot;
    DataModel::Objects::CCaptureString shown;

private:
    Runtime::CDynamicObject m_shown;
};

// A connected slot over CNamedSlotSkin whose "Load VST..." dialog (the
// suite registers the VST module format) answers from a script.
class SlotLoadingAndRemoval : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        runner = std::make_shared<wl::headless::ScriptedDialogRunner>();
        wl::SetDialogRunner(runner);
        CBackgroundLoaders::delivery = std::make_shared<CDelivery>();
        // The property is given the address of loaders, which is declared before skin and so is
        // destroyed after it.
        skin.slot.plugin.GetWritableInfo().SetMetaData(&loaders);
        CAttributes attributes = SlotAttributes();
        attributes["plugin_name_string_id"] = "shown";
        action = MakeSlot(attributes);
        action->Connect(skin);
    }
    void TearDown() override
    {
        // The slot goes first, then the posted work runs while the skin still exists; the delivery
        // is dropped when this slot can no longer follow it.
        action->Disconnect();
        action.reset();
        skin.slot.invoker.Drain();
        CBackgroundLoaders::delivery.reset();
        wl::SetDialogRunner(nullptr);
        GuiTest::TearDown();
    }

    std::shared_ptr<wl::headless::ScriptedDialogRunner> runner;
    CBackgroundLoaders loaders;
    CNamedSlotSkin skin;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

TEST_F(SlotLoadingAndRemoval, ADelayedLoadShowsLoadingThenTheLoadedPluginsName)
{
    ASSERT_EQ(skin.Shown(), "Fake");
    wl::headless::ScriptedDialog dialog;
    dialog.answer = wl::headless::ScriptedDialogRunner::Chosen("/plugins/Slow.so");
    runner->Script({dialog});
    action->LoadVSTPlugin();
    ASSERT_EQ(runner->Recorded().size(), 1u);
    EXPECT_EQ(action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(skin.Shown(), "Loading...");
    EXPECT_EQ(skin.slot.error.GetValue(), 0.0) << "a value still loading has not failed";
    EXPECT_EQ(skin.slot.loaded.GetValue(), 0.0);

    CFakeRecord record;
    auto loaded = std::make_unique<CBuiltInPluginPropertyValue>();
    loaded->AttachInstance(new CFakePlugin(record, "Delay"), FakeId());
    {
        const std::lock_guard lock(CBackgroundLoaders::delivery->lock);
        // Cleared before the handler runs, so that a call of IsLoading from inside the handler
        // gets the finished state.
        CBackgroundLoaders::delivery->loading = false;
        ASSERT_NE(CBackgroundLoaders::delivery->handler, nullptr) << "the slot follows the load";
        CBackgroundLoaders::delivery->handler->Execute(loaded.release());
    }
    skin.slot.invoker.Drain();
    ASSERT_NE(action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(skin.Shown(), "Delay");
    EXPECT_EQ(skin.slot.loaded.GetValue(), 1.0);
    EXPECT_EQ(skin.slot.error.GetValue(), 0.0);
}

TEST_F(SlotLoadingAndRemoval, RemovingThePluginRemovesOnlyItsOwnMappingEntries)
{
    ASSERT_EQ(action->GetPluginMappingIndex(), 2);
    // Lists 0 and 1 are shared with the plug-in of slot 5; list 2 is slot 2's
    // alone.
    CParamsMappingTable table(3);
    // Add takes the slot's mapping index, then the parameter. List 0 holds (2, 1) and (5, 0) and
    // must come out with (5, 0) alone; list 1 holds only (5, 3) and must stay; list 2 holds only
    // (2, 0) and must come out empty.
    table[0].Add(2, 1);
    table[0].Add(5, 0);
    table[1].Add(5, 3);
    table[2].Add(2, 0);
    skin.slot.map.SetValue(table);
    // List 1 has no entry of slot 2, so the removal has no reason to touch the name shown for it.
    skin.slot.names[1]->SetValue("Other slot's control");

    action->RemovePlugin();
    const CParamsMappingTable& after = skin.slot.Table();
    ASSERT_EQ(after.GetCount(), 3) << "the list count stays";
    ASSERT_EQ(after[0].GetCount(), 1);
    EXPECT_EQ(after[0][0], CParamsMappingTable::PluginParamIndex(5, 0));
    ASSERT_EQ(after[1].GetCount(), 1);
    EXPECT_EQ(after[1][0], CParamsMappingTable::PluginParamIndex(5, 3));
    EXPECT_TRUE(after[2].IsEmpty());
    EXPECT_EQ(skin.slot.Text(*skin.slot.names[1]), "Other slot's control");
    EXPECT_EQ(action->GetRunningPlugin(), nullptr);
    EXPECT_EQ(skin.Shown(), "No Plug-in");
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing::SlotLoadingAndRemoval
