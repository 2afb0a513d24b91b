// Feeds arbitrary bytes to a plug-in instance of the product graph, with its
// impulse-response slots and a GUI controller on the headless layer, as its
// host chunk; then one offline block runs, so the graph takes the values
// read and rebuilds its impulse responses. Whatever the reader accepts, the
// instance must then write a chunk that it reads back whole.
#include "datamodel/DataModelRegistration.h"
#include "dsp/DSPRegistration.h"
#include "dsp/tests/StreamBuffers.h"
#include "filters/FiltersRegistration.h"
#include "filters/graph/CHalcyra.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/PluginRegistration.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/gui/PluginGUIRegistration.h"
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"
#include "plugin/tests/PluginHarness.h"
#include "skin/ui/SkinUIRegistration.h"
#include "windowing/core/Layer.h"
#include "windowing/headless/HeadlessBackend.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace Orvik::Audio::Plugin;

constexpr int kBlock = 256;

// One instance for the whole run, over data paths that reach no folder: the
// reader is fed one chunk after the other, as a host would.
struct CInstance
{
    CInstance() : config(nullptr, {"/nonexistent/effect.so", "", ""}), in(4, kBlock, 0.25f), out(4, kBlock)
    {
        CPluginDescription description;
        description.filter = new PluginsFilters::CHalcyra(2);
        description.timerProvider = &timers;
        description.options.ioConfigSelection = true;
        // The "GUI" record is read by the instance's controller.
        description.gui = new CAudioPluginSkinGUI();
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", config);
        adapters = std::make_unique<Testing::CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
        CPluginSetup setup;
        setup.maxBlockSize = kBlock;
        // Offline, a block waits for the rebuild that the restored values start.
        setup.offline = true;
        internals->Prepare(48000.0, setup);
    }

    ~CInstance() { internals->Shutdown(); }

    void Block()
    {
        CAudioPluginInternalsBase& plugin = *internals;
        plugin.BeginProcessing();
        plugin.GetBypassManager().SetBypass(false);
        Orvik::Audio::DSP::ProcessContext context;
        context.inputs = &in.Streams();
        context.outputs = &out.Streams();
        context.samples = kBlock;
        context.variations = plugin.BeginBlockParamChanges(kBlock);
        plugin.GetBypassManager().ProcessBlock(context);
        plugin.EndBlockOutputSync(kBlock);
        plugin.ReleaseBlockParamChanges();
        plugin.PublishOutputsLocked();
        plugin.EndProcessing(kBlock);
    }

    Orvik::TestSupport::CManualTimerProvider timers;
    TAudioPluginConfig<CAudioPluginDllFilePaths> config;
    Orvik::Audio::DSP::Testing::CStreamBuffers in;
    Orvik::Audio::DSP::Testing::CStreamBuffers out;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<Testing::CFakeHostAdapters> adapters;
};

CInstance* g_instance = nullptr;
} // namespace

// fontconfig loses memory of its own once per process while the controller's
// skin widget sets up its fonts.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Orvik::Runtime::RegisterFoundationClasses();
    Orvik::Math::RegisterMathClasses();
    Orvik::DataModel::RegisterDataModelClasses();
    Orvik::Audio::DSP::RegisterDSPClasses();
    Orvik::Audio::DSP::Filters::RegisterFilterClasses();
    RegisterPluginClasses();
    Orvik::AppEngine::RegisterSkinUIClasses();
    RegisterPluginGUIClasses();
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    g_instance = new CInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CAudioPluginInternals& internals = *g_instance->internals;
    internals.SetChunk(reinterpret_cast<const char*>(data), size);
    g_instance->Block();
    std::vector<char> chunk;
    if (internals.GetChunk(chunk) && !internals.SetChunk(chunk.data(), chunk.size()))
    {
        std::abort();
    }
    // The replaced values go, as the periodic purge would take them.
    internals.FlushInputObjects();
    return 0;
}
