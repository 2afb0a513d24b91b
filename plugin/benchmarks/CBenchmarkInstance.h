// The product's plug-in as the benchmarks drive it: the classes registered
// and an instance over the product's graph whose data paths reach no folder.
#pragma once

#include "datamodel/DataModelRegistration.h"
#include "dsp/DSPRegistration.h"
#include "filters/FiltersRegistration.h"
#include "filters/graph/CHalcyra.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/PluginRegistration.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/tests/PluginHarness.h"

#include <memory>

namespace Orvik::Audio::Plugin::Benchmarks
{
// Both benchmarks call this at the start of main, before they construct a CBenchmarkInstance,
// whose constructor already creates plug-in objects.
inline void RegisterClasses()
{
    Orvik::Runtime::RegisterFoundationClasses();
    Orvik::Math::RegisterMathClasses();
    Orvik::DataModel::RegisterDataModelClasses();
    Orvik::Audio::DSP::RegisterDSPClasses();
    Orvik::Audio::DSP::Filters::RegisterFilterClasses();
    RegisterPluginClasses();
}

struct CBenchmarkInstance
{
    CBenchmarkInstance() : config(nullptr, {"/nonexistent/effect.so", "", ""})
    {
        CPluginDescription description;
        description.filter = new PluginsFilters::CHalcyra(2);
        description.timerProvider = &timers;
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", config);
        // The adapters are built from the internals' parameter info, so the internals must exist
        // first; the host can be bound only after both.
        adapters = std::make_unique<Testing::CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }
    // Shutdown runs in the destructor body, while the bound adapters and the timer provider are
    // still alive; the members go afterwards, in reverse order of declaration.
    ~CBenchmarkInstance() { internals->Shutdown(); }

    // Declared first and so destroyed last: the description handed to the internals carries its
    // address.
    Orvik::TestSupport::CManualTimerProvider timers;
    TAudioPluginConfig<CAudioPluginDllFilePaths> config;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<Testing::CFakeHostAdapters> adapters;
};
} // namespace Orvik::Audio::Plugin::Benchmarks
