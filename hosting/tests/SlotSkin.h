/*
 * Provides the surroundings a plug-in slot action needs in a test: a fake hosted plug-in, the
 * named model objects the slot works on, and a factory call that makes the action. CSlotSkin owns
 * the objects and hands them out by name through FindModelObject, while SlotAttributes gives the
 * same names as attributes, so the two have to be changed together. MakeSlot turns such attributes
 * into an action. Several classes here hold bare pointers to their neighbours, which makes the
 * order of their members matter.
 */
#pragma once

#include "hosting/actions/CLoadAudioPluginAction.h"
#include "hosting/actions/CLoadAudioPluginActionFactory.h"
#include "hosting/actions/CParamsMappingTable.h"
#include "hosting/tests/TestValues.h"

#include "skin/model/IAppModelConnect.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "dsp/CMIDIRoutingTable.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/CDynamicObject.h"
#include "system/CCriticalSection.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
// A queued invoker that knows its thread: posts from elsewhere wait for Drain.
class CThreadQueueInvoker : public TestSupport::CQueueThreadInvoker
{
public:
    // Work is on the right thread only if it runs on the one that constructed this object, since
    // m_thread is filled by its initializer. Build the invoker, or the skin that contains it, on
    // the thread that is to play the GUI thread.
    bool IsCurrentThread() override { return std::this_thread::get_id() == m_thread; }

private:
    std::thread::id m_thread = std::this_thread::get_id();
};

// n hosted parameters "p0", "p1", ... ranging 0 to 1.
class CHostedParams : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    explicit CHostedParams(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each parameter is allocated on its own, so pointers given out by GetAt stay valid
            // however the vector grows.
            m_params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            m_params.back()->GetWritableInfo().SetMax(1.0);
            m_params.back()->GetWritableInfo().SetName(("p" + std::to_string(i)).c_str());
        }
    }
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    // The index is not checked, here or in the other accessors: it must be at least 0 and below
    // GetCount().
    const DataModel::ICaptureParam* GetAt(int index) const override { return m_params[index].get(); }
    DataModel::ICaptureParam* GetAt(int index) override { return m_params[index].get(); }
    DataModel::Objects::CCaptureParam& operator[](int index) { return *m_params[index]; }

    // One edit of the plug-in's own editor: a gesture around a value change.
    void Edit(int index, double value)
    {
        // The value is set between the begin and the end, so a listener sees the change as part of
        // an open gesture. SetValue alone would look like a change without one.
        m_params[index]->BeginCapture();
        m_params[index]->SetValue(value);
        m_params[index]->EndCapture();
    }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_params;
};

// A fake plug-in with its parameters in a built-in plug-in value.
struct CSlotPlugin
{
    explicit CSlotPlugin(int count) : params(count)
    {
        value = MakeValue(record, &fake);
        // The processor keeps the address of params, so this object must stay where it was built.
        fake->processor.params = &params;
    }
    // Members are destroyed from the last to the first: the value goes while the record and the
    // parameters its plug-in points to still exist. Keep value last.
    CFakeRecord record;
    CHostedParams params;
    CFakePlugin* fake = nullptr;
    std::unique_ptr<CBuiltInPluginPropertyValue> value;
};

// Counts its runs; the controller's change command.
struct CRunCounter : public Core::ICommand
{
    void Execute() override { ++runs; }
    // Atomic, so that runs on one thread can be counted while another reads the number.
    std::atomic<int> runs{0};
};

// The errors logged, in order.
class CSlotErrorLog : public Core::IMessageLog
{
public:
    void Log(int level, const char* text, unsigned) override
    {
        // Messages of other levels are dropped, so a test can compare the whole list with the
        // errors it expects.
        if (level == ErrorLevel)
        {
            errors.emplace_back(text);
        }
    }
    std::vector<std::string> errors;
};

// The skin objects of one slot: the plug-in property "dsp.input_property2"
// holding a fake plug-in of four parameters, "alive" (1), the dsp values,
// the mapping property "map" (empty table), the routing property "routing"
// (empty table), two mapping controls "c0", "c1" with their name strings
// "n0", "n1" (default "Control") and enabled parameters "e0", "e1", the
// strings "message" and "name", and the parameters "bypass", "undo",
// "error" and "loaded".
class CSlotSkin : public AppEngine::IAppModelConnect
{
public:
    explicit CSlotSkin(int params = 4) : hosted(params)
    {
        plugin.SetValue(*hosted.value);
        alive.GetWritableInfo().SetMax(1.0);
        alive.SetValue(1.0);
        // The range is widened before the value is set, so 48000 already lies inside it when it
        // arrives.
        rate.GetWritableInfo().SetMax(192000.0);
        rate.SetValue(48000.0);
        map.SetValue(CParamsMappingTable());
        routing.SetValue(MIDI::CMIDIRoutingTable());
        for (int i = 0; i < 2; ++i)
        {
            controls.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            controls.back()->GetWritableInfo().SetName(("c" + std::to_string(i)).c_str());
            // A control can go down to -1, which lies outside the 0 to 1 range of the hosted
            // parameters.
            controls.back()->GetWritableInfo().SetMin(-1.0);
            controls.back()->GetWritableInfo().SetMax(1.0);
            names.push_back(std::make_unique<DataModel::Objects::CCaptureString>());
            // Value and default start out equal, so a name that differs from "Control" later was
            // written by the code under test.
            names.back()->GetWritableInfo().SetDefaultValue("Control");
            names.back()->SetValue("Control");
            enabled.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            enabled.back()->GetWritableInfo().SetMax(1.0);
            // The cast chooses the interface under which the object is found. Add takes the view's
            // type id from the pointer's static type, so without the cast the view would be
            // registered under the concrete class.
            Add(("c" + std::to_string(i)).c_str(),
                static_cast<DataModel::ICaptureParam*>(controls.back().get()));
            Add(("n" + std::to_string(i)).c_str(),
                static_cast<DataModel::ICaptureString*>(names.back().get()));
            Add(("e" + std::to_string(i)).c_str(),
                static_cast<DataModel::ICaptureParam*>(enabled.back().get()));
        }
        // Two views of one property are registered, one for reading and one for writing, so either
        // interface can be asked for under this name.
        Add("dsp.input_property2", static_cast<DataModel::IConstCaptureCustomProperty*>(&plugin),
            static_cast<DataModel::ICaptureCustomProperty*>(&plugin));
        Add("alive", static_cast<DataModel::IConstCaptureParam*>(&alive));
        Add("dsp.sample_rate", static_cast<DataModel::IConstCaptureParam*>(&rate));
        // One parameter stands behind six names: the sample rate, the block size and the four
        // counts below. They all read 48000, and a change of rate changes them together.
        Add("dsp.max_block_size", static_cast<DataModel::IConstCaptureParam*>(&rate));
        for (const char* count : {"dsp.connected_inputs_count", "dsp.connected_outputs_count",
                                  "dsp.input_busses_count", "dsp.output_busses_count"})
        {
            Add(count, static_cast<DataModel::IConstCaptureParam*>(&rate));
        }
        Add("map", static_cast<DataModel::ICaptureCustomProperty*>(&map));
        Add("routing", static_cast<DataModel::ICaptureCustomProperty*>(&routing));
        Add("message", static_cast<DataModel::ICaptureString*>(&message));
        Add("name", static_cast<DataModel::ICaptureString*>(&name));
        // The id and the member are paired here, so a further plain parameter with a range up to 1
        // needs only one more pair.
        for (auto [id, param] : {std::pair{"bypass", &bypass}, std::pair{"undo", &undo},
                                 std::pair{"error", &error}, std::pair{"loaded", &loaded}})
        {
            param->GetWritableInfo().SetMax(1.0);
            Add(id, static_cast<DataModel::ICaptureParam*>(param));
        }
        // Comes after the loop because the loop sets the maximum that makes room for 1. The other
        // three parameters keep their initial values.
        undo.SetValue(1.0);
    }

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        // An unknown name gives null. The pointer returned stays owned by the map and is valid
        // until the entry is removed or the skin is destroyed.
        const auto found = m_objects.find(identifier);
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return &invoker; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }
    // Makes later lookups of the name fail, for slots whose objects are absent. Only the entry
    // goes: the member behind it, such as map, stays usable by the test.
    void Remove(const char* identifier) { m_objects.erase(identifier); }

    const CParamsMappingTable& Table() const
    {
        // The property has to hold a mapping table, as the constructor arranges, because the
        // result is dereferenced unchecked. Call this again after the property has been given a
        // new value instead of keeping the reference.
        return *static_cast<const CParamsMappingTable*>(
            map.GetValue().GetInterface(Runtime::TTypeIdentity<CParamsMappingTable>::Id));
    }
    const MIDI::CMIDIRoutingTable& Routes() const
    {
        return *static_cast<const MIDI::CMIDIRoutingTable*>(
            routing.GetValue().GetInterface(Runtime::TTypeIdentity<MIDI::CMIDIRoutingTable>::Id));
    }
    std::string Text(const DataModel::ICaptureString& string) const
    {
        // Constructing a std::string from a null pointer is undefined, so a string without a value
        // is read as empty.
        return string.GetValue() != nullptr ? string.GetValue() : "";
    }

    CThreadQueueInvoker invoker;
    // Declared before plugin, which is given this value, so the property is destroyed while the
    // fake plug-in's record and parameters still exist.
    CSlotPlugin hosted;
    DataModel::Objects::CCaptureCustomProperty plugin;
    DataModel::Objects::CCaptureParam alive;
    DataModel::Objects::CCaptureParam rate;
    DataModel::Objects::CCaptureCustomProperty map;
    DataModel::Objects::CCaptureCustomProperty routing;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> controls;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureString>> names;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> enabled;
    DataModel::Objects::CCaptureString message;
    DataModel::Objects::CCaptureString name;
    DataModel::Objects::CCaptureParam bypass;
    DataModel::Objects::CCaptureParam undo;
    DataModel::Objects::CCaptureParam error;
    DataModel::Objects::CCaptureParam loaded;

private:
    // The fold adds one view per pointer, each under the id of its own interface type. Adding a
    // name a second time replaces the earlier object.
    template <class... I> void Add(const char* name, I*... views)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        (object->AddView(views, false, Runtime::TTypeIdentity<I>::Id), ...);
        m_objects[name] = std::move(object);
    }

    // Declared last and so destroyed first, before the members that its views point into.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

using CAttributes = std::map<std::string, std::string>;

// The attributes of a slot over CSlotSkin's objects.
inline CAttributes SlotAttributes()
{
    // Lists are separated by semicolons and run in the same order: c0, n0 and e0 belong to the
    // first mapping control, c1, n1 and e1 to the second. The map is returned by value, so a test
    // can change or erase single entries before it calls MakeSlot.
    return {{"plugin_property_id", "dsp.input_property2"},
            {"param_mapping_property_id", "map"},
            {"midi_routing_property_id", "routing"},
            {"mapping_parameters_ids", "c0;c1"},
            {"mapping_parameters_names_strings_ids", "n0;n1"},
            {"mapping_enabled_param_ids", "e0;e1"},
            {"message_string_id", "message"},
            {"plugin_custom_name_string_id", "name"},
            {"plugin_bypass_param_id", "bypass"},
            {"track_plugin_undo_param_id", "undo"},
            {"plugin_error_param_id", "error"},
            {"plugin_loaded_param_id", "loaded"},
            {"midi_input_ports", "In A;In B;In C"},
            {"midi_output_ports", "Out A;Out B"}};
}

// A slot action made by the factory from the attributes.
inline std::unique_ptr<CLoadAudioPluginAction>
MakeSlot(const CAttributes& attributes, Core::ILock* lock = nullptr, Core::ICommand* change = nullptr,
         Core::IMessageLog* log = nullptr, const System::CAllowedFolders* folders = nullptr)
{
    Containers::CNamedAttributes table;
    for (const auto& [name, value] : attributes)
    {
        table.SetAttribute(name.c_str(), value.c_str());
    }
    // The factory is a local and is gone when this returns, while the action lives on. The lock,
    // command, folders and log are passed on as given, null included, and the log is set before
    // the action is made.
    CLoadAudioPluginActionFactory factory(lock, change, folders);
    factory.SetMessageLog(log);
    // The result is null when the factory makes no action of this class, so tests that pass
    // unusual attributes should check it before use.
    return std::unique_ptr<CLoadAudioPluginAction>(
        dynamic_cast<CLoadAudioPluginAction*>(factory.CreateAction(table)));
}
} // namespace Orvik::Audio::PluginHost::Testing
