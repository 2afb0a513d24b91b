// Feeds arbitrary bytes as the identifiers of model objects of every kind
// (one object per line, its first byte choosing the kind) to an application
// script engine: PrepareModel, ConnectModel and the build of a probe script.
// Whatever the names, the probe must still build and run: a refused
// registration would leave the script library unusable.
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/CObjectsGroup.h"
#include "datamodel/DataModelRegistration.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "scripting/app/CASAppScriptEngine.h"
#include "scripting/guards/ScriptLimits.h"
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;

// The objects of one input and the dictionary that names them.
struct SModel
{
    // Makes one model object, wraps it in a dynamic object and enters it in the dictionary under
    // id. The kind is taken modulo 11, so any byte is valid: '0' (48) gives 4, a curve, and a
    // space (32) gives 10, the default. The id is passed on through c_str(), so it ends at its
    // first zero byte: the bytes a, 0, b name the object "a", which may then clash with an earlier
    // "a".
    void Add(std::uint8_t kind, const std::string& id)
    {
        Runtime::IDynamicObject* object = nullptr;
        switch (kind % 11)
        {
        case 0:
            params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            // The cast decides which interface is offered to scripts: parameters, strings, curves
            // and groups come once as the plain and once as the const one, surfaces only as the
            // plain one. The dynamic object gets a raw pointer, while the vector keeps the
            // ownership.
            object = builder.CreateDynamicObject(static_cast<DataModel::ICaptureParam*>(params.back().get()),
                                                 false);
            break;
        case 1:
            params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            object = builder.CreateDynamicObject(
                static_cast<const DataModel::IConstCaptureParam*>(params.back().get()), false);
            break;
        case 2:
            strings.push_back(std::make_unique<DataModel::Objects::CCaptureString>());
            object = builder.CreateDynamicObject(
                static_cast<DataModel::ICaptureString*>(strings.back().get()), false);
            break;
        case 3:
            strings.push_back(std::make_unique<DataModel::Objects::CCaptureString>());
            object = builder.CreateDynamicObject(
                static_cast<const DataModel::IConstCaptureString*>(strings.back().get()), false);
            break;
        case 4:
            curves.push_back(std::make_unique<DataModel::Objects::CCaptureCurve>());
            object = builder.CreateDynamicObject(static_cast<DataModel::ICaptureCurve*>(curves.back().get()),
                                                 false);
            break;
        case 5:
            curves.push_back(std::make_unique<DataModel::Objects::CCaptureCurve>());
            object = builder.CreateDynamicObject(
                static_cast<const DataModel::IConstCaptureCurve*>(curves.back().get()), false);
            break;
        case 6:
            surfaces.push_back(std::make_unique<DataModel::Objects::CCaptureSurface>());
            object = builder.CreateDynamicObject(
                static_cast<DataModel::ICaptureSurface*>(surfaces.back().get()), false);
            break;
        case 7:
            groups.push_back(std::make_unique<DataModel::CObjectsGroup>());
            object = builder.CreateDynamicObject(static_cast<DataModel::IObjectsGroup*>(groups.back().get()),
                                                 false);
            break;
        case 8:
            groups.push_back(std::make_unique<DataModel::CObjectsGroup>());
            object = builder.CreateDynamicObject(
                static_cast<const DataModel::IConstObjectsGroup*>(groups.back().get()), false);
            break;
        case 9:
        {
            events.push_back(std::make_unique<Core::CEventProvider>());
            // Built by hand instead of through the builder, with one view. The type id has to be
            // that of the interface the pointer is cast to, since the view carries no other sign
            // of its type.
            auto* entry = new Runtime::CDynamicObject(1);
            entry->AddView(static_cast<Core::IEventProvider*>(events.back().get()), false,
                           Runtime::TTypeIdentity<Core::IEventProvider>::Id);
            object = entry;
            break;
        }
        default:
            // Reached by remainder 10 only: an entry with a name but no view, so the engine also
            // meets an object that offers no interface.
            object = new Runtime::CDynamicObject(0);
            break;
        }
        // A taken name deletes the object at once.
        objects.Add(id.c_str(), object, true);
    }

    // Members are destroyed in reverse order, so the dictionary goes first, while the model
    // objects its entries point to still exist. Keep it below the vectors. The vectors hold
    // unique_ptr so that an object's address stays the same when a vector grows.
    DataModel::CDynamicObjectBuilder builder;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> params;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureString>> strings;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureCurve>> curves;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureSurface>> surfaces;
    std::vector<std::unique_ptr<DataModel::CObjectsGroup>> groups;
    std::vector<std::unique_ptr<Core::CEventProvider>> events;
    AppEngine::CAppObjectsDictionary objects;
};
} // namespace

// Runs once before the first input. The limits and class registrations are process-wide and are
// shared by the engines of all inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The probe must run whatever the machine's speed: its limit lies far
    // above its end; the fuzzer's per-input time-out watches for hangs.
    Orvik::AngelScriptEngine::SScriptLimits limits;
    limits.runTime = std::chrono::seconds(60);
    Orvik::AngelScriptEngine::SetScriptLimitsForTests(limits);
    Runtime::RegisterFoundationClasses();
    Math::RegisterMathClasses();
    DataModel::RegisterDataModelClasses();
    return 0;
}

// Builds a model from the input's lines, then takes a fresh engine through the whole sequence and
// checks the probe's answer. For "0ab", an empty line and "5", it adds a curve named "ab" (48 % 11
// = 4), skips the empty line and adds an event provider with an empty name (53 % 11 = 9).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SModel model;
    std::size_t start = 0;
    // Runs one step past the data so that a last line without a newline is added too.
    for (std::size_t i = 0; i <= size; ++i)
    {
        // The end is tested first, because data[size] must not be read.
        if (i == size || data[i] == '\n')
        {
            if (i > start)
            {
                // The kind byte is not part of the name; a line of one byte gives the length 0 and
                // thus an empty name.
                model.Add(data[start],
                          std::string(reinterpret_cast<const char*>(data) + start + 1, i - start - 1));
            }
            start = i + 1;
        }
    }
    // Declared after the model and so destroyed before it: the engine never outlives the objects
    // it was connected to.
    AppEngineAngelScript::CASAppScriptEngine engine;
    if (!engine.Initialize({}))
    {
        std::abort();
    }
    // The probe is added before the model's names are, so it is built in the same Build as
    // whatever they bring in.
    engine.AddScriptSection("probe", "int probe() { return 7; }", nullptr, 0);
    engine.PrepareModel(model.objects, nullptr);
    engine.ConnectModel(model.objects, nullptr);
    // The result is not checked here, as a failed build shows when the probe cannot be evaluated.
    engine.Build(nullptr);
    char* text = nullptr;
    // Adding the number to an empty string turns 7 into "7". The text is compared only after a
    // successful evaluation, since it may still be null otherwise.
    if (!engine.GetEngineWrapper().EvaluateToString("return \"\" + probe();", text, nullptr) ||
        std::string(text) != "7")
    {
        std::abort();
    }
    delete[] text;
    // Disconnects while the model is still alive.
    engine.Disconnect();
    return 0;
}
