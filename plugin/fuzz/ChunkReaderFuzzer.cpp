// Feeds arbitrary bytes to a plug-in instance as its host chunk. Whatever
// the reader accepts, the instance must then write a chunk that it reads
// back whole.
#include "datamodel/DataModelRegistration.h"
#include "dsp/DSPRegistration.h"
#include "filters/FiltersRegistration.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/PluginRegistration.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/tests/CImpulseTestFilter.h"
#include "plugin/tests/PluginHarness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace Orvik::Audio::Plugin;

// One instance for the whole run, over data paths that reach no folder: the
// reader is fed one chunk after the other, as a host would.
struct CInstance
{
    CInstance() : config(nullptr, {"/nonexistent/effect.so", "", ""})
    {
        CPluginDescription description;
        description.filter = new Testing::CImpulseTestFilter(2);
        description.timerProvider = &timers;
        description.options.ioConfigSelection = true;
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", config);
        adapters = std::make_unique<Testing::CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }

    Orvik::TestSupport::CManualTimerProvider timers;
    TAudioPluginConfig<CAudioPluginDllFilePaths> config;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<Testing::CFakeHostAdapters> adapters;
};

CInstance* g_instance = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Orvik::Runtime::RegisterFoundationClasses();
    Orvik::Math::RegisterMathClasses();
    Orvik::DataModel::RegisterDataModelClasses();
    Orvik::Audio::DSP::RegisterDSPClasses();
    Orvik::Audio::DSP::Filters::RegisterFilterClasses();
    RegisterPluginClasses();
    g_instance = new CInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CAudioPluginInternals& internals = *g_instance->internals;
    internals.SetChunk(reinterpret_cast<const char*>(data), size);
    std::vector<char> chunk;
    if (internals.GetChunk(chunk) && !internals.SetChunk(chunk.data(), chunk.size()))
    {
        std::abort();
    }
    // The replaced values go, as the periodic purge would take them.
    internals.FlushInputObjects();
    return 0;
}
