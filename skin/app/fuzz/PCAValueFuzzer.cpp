// Reads arbitrary XML text as the stored form of a preset analysis into a
// value that already holds one: a read that fails must leave the value as it
// was, and a read that succeeds must give a value whose map answers.
#include "datamodel/DataModelRegistration.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "math/MathRegistration.h"
#include "skin/app/model_actions/CPCADataPropertyValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using namespace Orvik;
using AppEngine::ModelActions::CPCADataPropertyValue;

void Fill(CPCADataPropertyValue& value)
{
    value.Reset(3);
    const std::vector<std::vector<double>> presets{{0.1, 0.9, 0.3}, {0.7, 0.2, 0.5}, {0.4, 0.4, 0.8}};
    for (const std::vector<double>& preset : presets)
        value.AddPreset(preset);
    value.Analyse();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runtime::RegisterFoundationClasses();
    Math::RegisterMathClasses();
    DataModel::RegisterDataModelClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Serialization::CXmlDataObject stream("value", Serialization::kXmlAttributes);
    if (!stream.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    CPCADataPropertyValue value;
    Fill(value);
    CPCADataPropertyValue before;
    Fill(before);
    if (!value.DeSerialize(stream))
    {
        if (!value.IsEqual(before))
            std::abort();
        return 0;
    }
    std::vector<double> probe(static_cast<std::size_t>(value.GetVariableCount()), 0.5);
    double x = 0.0;
    double y = 0.0;
    value.GetMap().ProjectToMap(probe, x, y);
    value.GetMap().Synthesize(0.5, 0.5, probe);
    return 0;
}
