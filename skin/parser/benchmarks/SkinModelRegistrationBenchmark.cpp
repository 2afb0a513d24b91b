// Registers 2,000 model parameters in a skin model, once with every companion
// (no referenced ids) and once with referenced ids that admit a tenth of the
// parameters with all their companions; the bound is 10 ms per run. The
// stages admit every parameter with a growing part of its companions: the
// entry alone, then ".info", the description values, ".text_value" with its
// own companions, ".capturing", the gesture and reset actions, and finally
// ".value_changed" (everything).
#include "datamodel/objects/CCaptureParam.h"
#include "foundation/core/TArgCommand.h"
#include "skin/parser/skinmodel/CSkinModel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;
using DataModel::Objects::CCaptureParam;

constexpr int kParameters = 2000;

std::string NameOf(int index)
{
    return "fx" + std::to_string(index) + ".gain";
}

// The suffixes of every companion a model parameter gets, taken from one
// registration into a scratch model.
std::vector<std::string> CompanionSuffixes()
{
    struct CRecorder
    {
        void OnAdded(Runtime::IConstDynamicObjectsDictionary::Entry& entry)
        {
            names.emplace_back(entry.name);
        }
        std::vector<std::string> names;
    } recorder;
    Core::TArgCommand<CRecorder, Runtime::IConstDynamicObjectsDictionary::Entry&> listener(
        &recorder, &CRecorder::OnAdded);
    AppEngine::CSkinModel scratch(nullptr, nullptr, nullptr, nullptr);
    scratch.GetObjectsDictionary()->GetAddedEventProvider().AddListener(&listener);
    scratch.RegisterObject("p", new CCaptureParam(), nullptr, 1);
    scratch.GetObjectsDictionary()->GetAddedEventProvider().RemoveAllOf(&listener);
    std::vector<std::string> suffixes;
    for (const std::string& name : recorder.names)
    {
        suffixes.push_back(name.substr(1));
    }
    return suffixes;
}

void Register(benchmark::State& state, const AppEngine::ISkinModelExposure* ids)
{
    std::vector<std::string> names;
    for (int index = 0; index < kParameters; ++index)
    {
        names.push_back(NameOf(index));
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto model = std::make_unique<AppEngine::CSkinModel>(nullptr, nullptr, nullptr, nullptr);
        std::vector<CCaptureParam*> params;
        for (int index = 0; index < kParameters; ++index)
        {
            params.push_back(new CCaptureParam());
            params.back()->GetWritableInfo().SetMax(1.0);
        }
        state.ResumeTiming();
        for (int index = 0; index < kParameters; ++index)
        {
            model->RegisterObject(names[index].c_str(), params[index], ids, 1);
        }
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

void RegisterEveryCompanion(benchmark::State& state)
{
    Register(state, nullptr);
}

void RegisterWithTenthAdmitted(benchmark::State& state)
{
    AppEngine::CSkinModelExposure ids(true);
    const std::vector<std::string> suffixes = CompanionSuffixes();
    for (int index = 0; index < kParameters; index += 10)
    {
        for (const std::string& suffix : suffixes)
        {
            ids.ExposeObject((NameOf(index) + suffix).c_str());
        }
    }
    Register(state, &ids);
}

// The stage that first admits a companion suffix.
int StageOf(const std::string& suffix)
{
    const auto starts = [&](const char* prefix) { return suffix.rfind(prefix, 0) == 0; };
    if (suffix.empty())
    {
        return 0;
    }
    if (starts(".info"))
    {
        return 1;
    }
    if (starts(".default") || starts(".min") || starts(".max") || starts(".unit") || starts(".name"))
    {
        return 2;
    }
    if (starts(".text_value"))
    {
        return 3;
    }
    if (starts(".capturing"))
    {
        return 4;
    }
    if (starts(".value_changed"))
    {
        return 6;
    }
    return 5;
}

void RegisterStage(benchmark::State& state)
{
    AppEngine::CSkinModelExposure ids(false);
    std::vector<std::string> suffixes = CompanionSuffixes();
    suffixes.emplace_back();
    for (int index = 0; index < kParameters; ++index)
    {
        for (const std::string& suffix : suffixes)
        {
            if (StageOf(suffix) <= state.range(0))
            {
                ids.ExposeObject((NameOf(index) + suffix).c_str());
            }
        }
    }
    Register(state, &ids);
}

BENCHMARK(RegisterEveryCompanion)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterWithTenthAdmitted)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterStage)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
} // namespace
