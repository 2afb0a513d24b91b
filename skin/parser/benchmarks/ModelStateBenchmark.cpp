// Stores 1,000 persistent parameters of a model into a model state, and
// restores the state into them (every value changed, so that each restore
// writes all of them). Bound: at most 5 ms for each, release tree.
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/objects/CCaptureParam.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "skin/parser/skinmodel/CModelState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;

constexpr int kParams = 1000;

class CModel
{
public:
    // The vector gets its full size here and never grows, so the parameter addresses handed to the
    // builder below stay valid.
    CModel() : m_params(kParams)
    {
        const DataModel::CDynamicObjectBuilder builder;
        for (int index = 0; index < kParams; ++index)
        {
            DataModel::Objects::CCaptureParam& param = m_params[index];
            param.GetWritableInfo().SetMax(1.0);
            // Spreads the values over 0 to 0.999, inside the maximum set above; index 250 gets
            // 0.25.
            param.SetValue(index / double(kParams));
            // Index 123 gives "section3.param123"; the full index keeps the names unique.
            const std::string name =
                "section" + std::to_string(index % 10) + ".param" + std::to_string(index);
            m_objects.Add(name.c_str(),
                          builder.CreateDynamicObject(static_cast<DataModel::ICaptureParam*>(&param), false),
                          true);
        }
    }

    const Runtime::CDynamicObjectsDictionary& GetObjects() const { return m_objects; }
    void Shift(double amount)
    {
        for (DataModel::Objects::CCaptureParam& param : m_params)
        {
            // With amount 0 this mirrors the value within 0 to 1, so 0.25 becomes 0.75.
            param.SetValue(1.0 - param.GetValue() + amount);
        }
    }

private:
    std::vector<DataModel::Objects::CCaptureParam> m_params;
    // Declared after the parameters, so it is destroyed before the objects its entries were built
    // on.
    Runtime::CDynamicObjectsDictionary m_objects;
};

void StoreParameters(benchmark::State& state)
{
    CModel model;
    // Lives outside the loop, so iterations after the first store into a state that was already
    // used.
    AppEngine::CModelState stored;
    for (auto _ : state)
    {
        stored.StoreObjects(model.GetObjects(), nullptr, false);
        benchmark::DoNotOptimize(stored.GetParams().data());
    }
    state.SetItemsProcessed(state.iterations() * kParams);
}

void RestoreParameters(benchmark::State& state)
{
    CModel model;
    AppEngine::CModelState stored;
    // Stored once, before any shift, so each iteration restores the same starting values.
    stored.StoreObjects(model.GetObjects(), nullptr, false);
    for (auto _ : state)
    {
        // Keeps the shift out of the measured time; only the restore counts.
        state.PauseTiming();
        model.Shift(0.0);
        state.ResumeTiming();
        stored.RestoreObjects(model.GetObjects());
    }
    state.SetItemsProcessed(state.iterations() * kParams);
}
} // namespace

BENCHMARK(StoreParameters)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreParameters)->Unit(benchmark::kMillisecond);
