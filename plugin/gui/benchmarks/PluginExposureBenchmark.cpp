// The skin side of a large plug-in: one tick of 500 polled parameter proxies
// and 50 curve proxies (every source changed, every curve copied), and the
// exposure of a plug-in with 500 inputs to a skin that refers to 50 of them.
#include "plugin/CGUIConnections.h"
#include "plugin/gui/ExposePluginModelToSkin.h"

#include "datamodel/objects/CMTCaptureCurve.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "foundation/containers/IVector.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/CSkinModelExposure.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "system/CMTEventProvider.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;

constexpr int kInputs = 500;
constexpr int kCurves = 50;
constexpr int kReferenced = 50;

// Owns its elements through unique_ptr, so their addresses hold while the vector grows. The vector
// interface hands out I, while Item gives the concrete C, whose setters and events the benchmarks
// need. Indexes are not range-checked.
template <class I, class C> class TOwnedObjects : public virtual Containers::IVector<I>
{
public:
    explicit TOwnedObjects(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_items.push_back(std::make_unique<C>());
        }
    }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    const I* GetAt(int index) const override { return m_items[index].get(); }
    I* GetAt(int index) override { return m_items[index].get(); }
    C& Item(int index) { return *m_items[index]; }

private:
    std::vector<std::unique_ptr<C>> m_items;
};

// Connections holds plain pointers to the two vectors beside it. They are declared before it, so
// they are destroyed after it; moving the struct would leave the pointers aimed at the old object.
struct CLargePlugin
{
    CLargePlugin() : inputs(kInputs), curves(kCurves)
    {
        for (int i = 0; i < kInputs; ++i)
        {
            // The tick benchmark sets values from 0 to 0.99, which a maximum of 1.0 leaves room
            // for.
            inputs.Item(i).GetWritableInfo().SetMax(1.0);
        }
        connections.GetFields().inputParams = &inputs;
        connections.GetFields().outputCurves = &curves;
    }

    TOwnedObjects<DataModel::ICaptureParam, DataModel::Objects::CMTCaptureParam> inputs;
    TOwnedObjects<DataModel::IConstCaptureCurve, DataModel::Objects::CMTCaptureCurve> curves;
    Audio::Plugin::CGUIConnections connections;
};

void TickPolledProxies(benchmark::State& state)
{
    CLargePlugin plugin;
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    AppEngine::CSkinModel model(&timers, &invoker, nullptr, nullptr);
    // No list of referenced objects is passed here, unlike in ExposeReferencedInputs. The loop
    // below uses the result of Find unchecked, so each of the 50 curve names has to be exposed by
    // this call.
    Audio::Plugin::ExposePluginModelToSkin(plugin.connections, model, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, true);
    std::vector<const DataModel::IConstCaptureCurve*> curveProxies;
    for (int i = 0; i < kCurves; ++i)
    {
        const std::string name = "dsp.output_curve" + std::to_string(i);
        Runtime::IDynamicObject* object = model.GetObjectsDictionary()->Find(name.c_str());
        // The identity asked for and the type cast to must name the same interface, because
        // static_cast checks nothing at run time.
        curveProxies.push_back(static_cast<const DataModel::IConstCaptureCurve*>(
            object->GetInterface(Runtime::TTypeIdentity<DataModel::IConstCaptureCurve>::Id)));
    }
    int round = 0;
    for (auto _ : state)
    {
        // Changing the sources is kept out of the measured time, which covers the tick and the
        // curve reads.
        state.PauseTiming();
        ++round;
        for (int i = 0; i < kInputs; ++i)
        {
            // Each input moves one step per round, so no value repeats from one round to the next:
            // input 0 gets 0.01 in round 1 and 0.02 in round 2, while input 99 gets 0.0 and then
            // 0.01.
            plugin.inputs.Item(i).SetValue((round + i) % 100 / 100.0);
        }
        for (int i = 0; i < kCurves; ++i)
        {
            // The curves' data stays the same; raising the event by hand is what marks them as
            // changed. The cast to a reference throws std::bad_cast if the event does not
            // implement INotify.
            dynamic_cast<Core::INotify&>(plugin.curves.Item(i).GetValueChangedEvent()).Notify();
        }
        state.ResumeTiming();
        timers.Tick();
        for (const DataModel::IConstCaptureCurve* curve : curveProxies)
        {
            // Handing the address to the library keeps the GetValue call from being optimised
            // away.
            benchmark::DoNotOptimize(&curve->GetValue());
        }
    }
    model.ClearAll();
}
BENCHMARK(TickPolledProxies)->Unit(benchmark::kMicrosecond);

void ExposeReferencedInputs(benchmark::State& state)
{
    CLargePlugin plugin;
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    AppEngine::CSkinModelExposure referenced(false);
    for (int i = 0; i < kReferenced; ++i)
    {
        // The stride is 500 / 50 = 10, so the names run dsp.input0, dsp.input10 and so on up to
        // dsp.input490, spread over the whole range instead of bunched at its start.
        referenced.ExposeObject(("dsp.input" + std::to_string(i * (kInputs / kReferenced))).c_str());
    }
    for (auto _ : state)
    {
        // A new model per iteration means that its construction is timed with the exposure.
        // ClearAll is not, but the destructor runs after timing has resumed and so is.
        AppEngine::CSkinModel model(&timers, &invoker, nullptr, nullptr);
        Audio::Plugin::ExposePluginModelToSkin(plugin.connections, model, &referenced, nullptr, nullptr,
                                               nullptr, nullptr, false);
        state.PauseTiming();
        model.ClearAll();
        state.ResumeTiming();
    }
}
BENCHMARK(ExposeReferencedInputs)->Unit(benchmark::kMicrosecond);
} // namespace
