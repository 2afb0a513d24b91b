// The connection of a skin's plug-in slots: 8 load-audio-plug-in actions over
// one shared mapping table of 64 lists, each slot's plug-in (64 parameters)
// mapped onto 64 controls, so that every Connect resolves its objects,
// attaches its plug-in and builds 64 mapped parameters. One iteration
// connects and disconnects all 8 slots.
#include "hosting/tests/SlotSkin.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::PluginHost;
using namespace Orvik::Audio::PluginHost::Testing;

// Times the connecting and disconnecting of several plug-in slots that share one model. The model
// is built once: it owns the fake plug-ins, the controls and the mapping table, and offers them by
// name through FindModelObject. The slots are created with attributes holding those same names, so
// the names built in the model and in the slots' attributes must agree. In the timed loop all
// slots are connected before the first one is disconnected, and the model's invoker is then
// drained.
constexpr int kSlots = 8;
constexpr int kControls = 64;

// The slots' plug-in properties "dsp.input_property0" ... with their fake
// plug-ins, the controls "c0" ... with names and enabled parameters, the
// shared table "map" and the dsp values.
class CSlotsModel : public AppEngine::IAppModelConnect
{
public:
    CSlotsModel()
    {
        // The upper limit is set before the value, so that 1.0 lies inside the range when it is
        // written.
        alive.GetWritableInfo().SetMax(1.0);
        alive.SetValue(1.0);
        CParamsMappingTable table(kControls);
        for (int slot = 0; slot < kSlots; ++slot)
        {
            plugins.push_back(std::make_unique<CSlotPlugin>(kControls));
            properties.push_back(std::make_unique<DataModel::Objects::CCaptureCustomProperty>());
            properties.back()->SetValue(*plugins.back()->value);
            // The cast chooses the interface the property is found under: Add takes the type of
            // this pointer as the view's identity. The concrete class would otherwise be deduced.
            Add("dsp.input_property" + std::to_string(slot),
                static_cast<DataModel::IConstCaptureCustomProperty*>(properties.back().get()));
        }
        for (int control = 0; control < kControls; ++control)
        {
            for (int slot = 0; slot < kSlots; ++slot)
            {
                // Every list gets one entry for each slot, so control 5 holds the pairs (0, 5) to
                // (7, 5) and the table has 64 x 8 = 512 entries.
                table[control].Add(slot, control);
            }
            controls.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            names.push_back(std::make_unique<DataModel::Objects::CCaptureString>());
            enabled.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            const std::string index = std::to_string(control);
            Add("c" + index, static_cast<DataModel::ICaptureParam*>(controls.back().get()));
            Add("n" + index, static_cast<DataModel::ICaptureString*>(names.back().get()));
            Add("e" + index, static_cast<DataModel::ICaptureParam*>(enabled.back().get()));
        }
        map.SetValue(table);
        Add("map", static_cast<DataModel::ICaptureCustomProperty*>(&map));
        Add("alive", static_cast<DataModel::IConstCaptureParam*>(&alive));
        // One parameter of value 1 stands under all six names, so the sample rate, the block size
        // and the counts each read 1. No audio is processed here.
        for (const char* name :
             {"dsp.sample_rate", "dsp.max_block_size", "dsp.connected_inputs_count",
              "dsp.connected_outputs_count", "dsp.input_busses_count", "dsp.output_busses_count"})
        {
            Add(name, static_cast<DataModel::IConstCaptureParam*>(&alive));
        }
    }

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        // The lookup builds a std::string from the identifier, so it must not be null. An unknown
        // name gives null; a found object stays owned by the map.
        const auto found = m_objects.find(identifier);
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return &invoker; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    TestSupport::CQueueThreadInvoker invoker;
    std::vector<std::unique_ptr<CSlotPlugin>> plugins;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureCustomProperty>> properties;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> controls;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureString>> names;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> enabled;
    DataModel::Objects::CCaptureCustomProperty map;
    DataModel::Objects::CCaptureParam alive;

private:
    template <class I> void Add(const std::string& name, I* view)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, Runtime::TTypeIdentity<I>::Id);
        // A second Add under the same name would replace the first object instead of giving it
        // another view.
        m_objects[name] = std::move(object);
    }

    // Members are destroyed in reverse order, so these objects go before the parameters and
    // properties their views point to.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

std::string IdList(const char* prefix)
{
    std::string list;
    for (int control = 0; control < kControls; ++control)
    {
        // The separator goes before each name but the first, so the prefix "c" gives "c0;c1;" and
        // so on up to "c63", with none at the end.
        list += (control == 0 ? "" : ";") + std::string(prefix) + std::to_string(control);
    }
    return list;
}

void BM_ConnectEightSlotsOf64MappedControls(benchmark::State& state)
{
    // Declared before the slots, so that the model still exists when they are destroyed.
    CSlotsModel model;
    std::vector<std::unique_ptr<CLoadAudioPluginAction>> slots;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        // The slots differ only in their plug-in property. The table and the controls are the same
        // for all eight.
        slots.push_back(MakeSlot({{"plugin_property_id", "dsp.input_property" + std::to_string(slot)},
                                  {"param_mapping_property_id", "map"},
                                  {"mapping_parameters_ids", IdList("c")},
                                  {"mapping_parameters_names_strings_ids", IdList("n")},
                                  {"mapping_enabled_param_ids", IdList("e")}}));
    }
    int mapped = 0;
    for (auto _ : state)
    {
        // Reset in each iteration, so the counter shows one round and not a sum: 8 slots with 64
        // mapped controls each give 512.
        mapped = 0;
        for (const auto& slot : slots)
        {
            slot->Connect(model);
            mapped += slot->GetMappedParameterCount();
        }
        for (const auto& slot : slots)
        {
            slot->Disconnect();
        }
        // Draining inside the loop counts the queued work in the time and keeps it from piling up
        // over the iterations.
        model.invoker.Drain();
    }
    state.counters["mapped"] = mapped;
    // The flag multiplies by the iterations and divides by the time: 1,000 iterations in 2 seconds
    // give 8 x 1,000 / 2 = 4,000 slots a second.
    state.counters["slots_per_s"] = benchmark::Counter(kSlots, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConnectEightSlotsOf64MappedControls)->Unit(benchmark::kMicrosecond);
} // namespace
