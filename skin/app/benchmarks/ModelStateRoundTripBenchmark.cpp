// A skin model of 2,000 persistent objects (parameters, strings and curves)
// and a collection of 100 items, each with a parameter and a string: its
// state stored, written as XML text, read back and restored (every value
// changed first, so that the restore writes them all). Bound: at most 20 ms
// for each step, release tree.
#include "datamodel/CaptureIdentities.h"
#include "datamodel/DataModelRegistration.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "math/MathRegistration.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;

constexpr int kParams = 1600;
constexpr int kStrings = 300;
// Together with the parameters and strings this makes 1600 + 300 + 100 = 2000 objects outside the
// collection.
constexpr int kCurves = 100;

class CNullLog : public Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override {}
};

// Every object is marked persistent. Parameters start at 1 and string i at "text i", so s7 starts
// as "text 7".
std::string ModelText()
{
    std::string text = "<MODEL>";
    for (int i = 0; i < kParams; ++i)
    {
        text += "<PARAM id='p" + std::to_string(i) + "' max='100' default='1' persistent='1'/>";
    }
    for (int i = 0; i < kStrings; ++i)
    {
        text += "<STRING id='s" + std::to_string(i) + "' default='text " + std::to_string(i) +
                "' persistent='1'/>";
    }
    for (int i = 0; i < kCurves; ++i)
    {
        text += "<CURVE id='c" + std::to_string(i) + "' persistent='1'/>";
    }
    text += "<COLLECTION id='list' count='100'><PARAM id='$item_id$.x' persistent='1'/>"
            "<STRING id='$item_id$.name' persistent='1'/></COLLECTION></MODEL>";
    return text;
}

// The model, built once.
class CFixture
{
public:
    // The log is declared before the model, which gets its address. The classes are registered
    // before the text is parsed, because parsing makes the model's objects.
    CFixture() : m_model(nullptr, nullptr, nullptr, &m_log)
    {
        Runtime::RegisterFoundationClasses();
        Math::RegisterMathClasses();
        DataModel::RegisterDataModelClasses();
        AppEngine::CSkinParser parser(&m_log);
        AppEngine::CSkinModelFactory factory(&m_log, &parser, &m_model, nullptr);
        factory.ParseModelString(ModelText().c_str(), false);
    }

    AppEngine::CSkinModel& Model() { return m_model; }
    // Changes every parameter and string of the model.
    void Shift(int step)
    {
        AppEngine::IAppObjectsDictionary& objects = *m_model.GetObjectsDictionary();
        for (int i = 0; i < kParams; ++i)
        {
            // The remainder keeps the value between 0 and 99, within the max of 100: step 3 gives
            // 3 for p0 and 1 for p98.
            objects.GetParam(("p" + std::to_string(i)).c_str(), false)->SetValue((i + step) % 100);
        }
        for (int i = 0; i < kStrings; ++i)
        {
            objects.GetString(("s" + std::to_string(i)).c_str(), false)
                ->SetValue(std::to_string(step + i).c_str());
        }
    }

private:
    CNullLog m_log;
    AppEngine::CSkinModel m_model;
};

// Built on the first call and then shared by all four benchmarks. They call it ahead of their
// loops, so building the model is not timed.
CFixture& Fixture()
{
    static CFixture fixture;
    return fixture;
}

// Covers the whole way from state to text, filling the document as well as printing it. Read must
// open its document with the same root name and mode.
std::vector<char> Written(const AppEngine::CModelState& state)
{
    Serialization::CXmlDataObject document("State", Serialization::kXmlAttributes);
    state.Serialize(document);
    std::vector<char> text;
    document.ToText(text);
    return text;
}

void Store(benchmark::State& state)
{
    CFixture& fixture = Fixture();
    for (auto _ : state)
    {
        // A fresh state for each pass, so none is stored over an earlier one; its construction and
        // destruction are timed too.
        AppEngine::CModelState stored;
        fixture.Model().StoreState(stored, nullptr, false);
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(stored);
    }
}

void Write(benchmark::State& state)
{
    CFixture& fixture = Fixture();
    AppEngine::CModelState stored;
    // Stored once ahead of the loop, so only the writing is timed.
    fixture.Model().StoreState(stored, nullptr, false);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Written(stored));
    }
    // Writes once more after the loop to report the size of the text.
    state.counters["bytes"] = static_cast<double>(Written(stored).size());
}

void Read(benchmark::State& state)
{
    CFixture& fixture = Fixture();
    AppEngine::CModelState stored;
    fixture.Model().StoreState(stored, nullptr, false);
    // The text is made once and parsed anew in each pass, so the time covers parsing and
    // DeSerialize but no writing.
    const std::vector<char> text = Written(stored);
    for (auto _ : state)
    {
        Serialization::CXmlDataObject document("State", Serialization::kXmlAttributes);
        document.Parse(text.data(), text.size());
        AppEngine::CModelState read;
        // A state that fails to read is reported as an error, so a broken read does not pass for a
        // fast one.
        if (!read.DeSerialize(document))
        {
            state.SkipWithError("the written state does not read back");
        }
        benchmark::DoNotOptimize(read);
    }
}

// The only benchmark here that changes the shared model. Each pass ends by loading the state taken
// at the start, so the changes made by Shift do not pile up.
void Restore(benchmark::State& state)
{
    CFixture& fixture = Fixture();
    AppEngine::CModelState stored;
    fixture.Model().StoreState(stored, nullptr, false);
    int step = 0;
    for (auto _ : state)
    {
        // Shifting touches 1900 objects by name, which would otherwise count as part of the
        // restore.
        state.PauseTiming();
        fixture.Shift(++step);
        state.ResumeTiming();
        fixture.Model().LoadState(stored);
    }
}

BENCHMARK(Store)->Unit(benchmark::kMillisecond);
BENCHMARK(Write)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Unit(benchmark::kMillisecond);
BENCHMARK(Restore)->Unit(benchmark::kMillisecond);
} // namespace
