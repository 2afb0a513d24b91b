// Feeds arbitrary XML documents as the stored state of the adapters of the
// tests' probe plug-ins: a VST 2 effect stored as parameters, one stored as a
// program chunk, and a VST 3 component with its controller. Whatever a read
// accepts or refuses, the adapter keeps working: the state it then stores
// reads back.
#include "dsp/fuzz/FuzzStreams.h"
#include "foundation/serialization/CMemDataObject.h"
#include "hosting/tests/probes/ProbeState.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/tests/CVST3Probe.h"
#include "plugin/vst2/abi/AEffect.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace
{
namespace Fuzz = Orvik::Audio::Fuzz;
using Orvik::Audio::Plugin::IAudioPlugin;

class CProbes
{
public:
    CProbes()
    {
        using namespace Orvik::Audio;
        const std::string path = std::string(ORVIK_VST2_PROBES_DIR) + "/probe_effect.so";
        // Held open, so that its record can be set before the second load.
        m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        Fuzz::Check(m_module != nullptr);
        m_vst2 = reinterpret_cast<VSTHost::Probes::ProbeGetStateProc>(dlsym(m_module, "ProbeGetState"))();
        params = VSTHost::LoadVSTPlugin(path.c_str(), 0);
        m_vst2->config.flags |= OrvikExt::VSTPlugin::effFlagsProgramChunks;
        chunk = VSTHost::LoadVSTPlugin(path.c_str(), 0);
        vst3 = VST3Host::LoadVST3Plugin(VST3Host::Testing::ProbeBundle().c_str(), VST3Host::Testing::ProbeClass());
        Fuzz::Check(params != nullptr && chunk != nullptr && vst3 != nullptr);
    }
    ~CProbes()
    {
        params.reset();
        chunk.reset();
        vst3.reset();
        dlclose(m_module);
    }
    CProbes(const CProbes&) = delete;
    CProbes& operator=(const CProbes&) = delete;

    // Empties the probes' records of calls, which only grow.
    void Forget()
    {
        {
            std::lock_guard<std::mutex> guard(m_vst2->lock);
            m_vst2->calls.clear();
            m_vst2->received.clear();
        }
        Orvik::Audio::VST3Host::Probes::ProbeState& vst3State = *ProbeVST3GetState();
        std::lock_guard<std::mutex> guard(vst3State.lock);
        vst3State.calls.clear();
    }

    std::unique_ptr<Orvik::Audio::VSTHost::CVSTPluginAdapter> params;
    std::unique_ptr<Orvik::Audio::VSTHost::CVSTPluginAdapter> chunk;
    std::unique_ptr<Orvik::Audio::VST3Host::CVST3PluginAdapter> vst3;

private:
    void* m_module = nullptr;
    Orvik::Audio::VSTHost::Probes::ProbeState* m_vst2 = nullptr;
};

void ReadInto(IAudioPlugin& adapter, const Orvik::Serialization::IReadDataStream& stream)
{
    adapter.DeSerialize(stream);
    Orvik::Serialization::CMemDataObject stored;
    Fuzz::Check(adapter.Serialize(stored));
    Fuzz::Check(adapter.DeSerialize(stored));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CProbes probes;
    Fuzz::ReadAsDocuments(data, size,
                          [](const Orvik::Serialization::IReadDataStream& stream)
                          {
                              ReadInto(*probes.params, stream);
                              ReadInto(*probes.chunk, stream);
                              ReadInto(*probes.vst3, stream);
                          });
    probes.Forget();
    return 0;
}
