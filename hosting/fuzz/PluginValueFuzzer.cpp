// Feeds arbitrary XML documents to the built-in plug-in value's reader, with
// a registered pass-through plug-in it may load, prepared and then not. Any
// read leaves a valid oversampling setting; a value stores and reads back to
// an equal stored form; a refused read leaves the value as it was.
#include "dsp/fuzz/FuzzStreams.h"

#include "hosting/CBuiltInPluginPropertyValue.h"
#include "hosting/HostingRegistration.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IOConfigurationChoice.h"
#include "foundation/runtime/TStaticFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvik::Audio::PluginHost::Fuzz
{
template <class I> class CNoItems : public virtual Containers::IVector<I>
{
public:
    int GetCount() const override { return 0; }
    const I* GetAt(int) const override { return nullptr; }
    I* GetAt(int) override { return nullptr; }
};

// A stereo pass-through whose state is one number.
class CFuzzPlugin : public virtual Plugin::IAudioPlugin, public virtual Plugin::IAudioProcessor
{
public:
    CFuzzPlugin() : m_info(DSP::MakeChannelsProcessInfo(2)), m_product("Fuzz", "Fuzz") {}

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_product; }
    Plugin::IAudioProcessor& GetProcessor() override { return *this; }
    Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<Plugin::IPreset>& GetPresets() override { return m_presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("state", m_state);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadInt("state", m_state);
    }

    const DSP::IProcessInfo& GetProcessInfo() const override { return m_info; }
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override
    {
        return DSP::GetIOConfiguration(m_info, m_configuration);
    }
    int GetTailSize() const override { return 0; }
    int GetLatency() const override { return 0; }
    void Prepare(double, const DSP::ProcessingSetup& setup) override
    {
        m_configuration = setup.ioConfigurationIndex;
    }
    void Start() override {}
    void Process(const DSP::ProcessContext&) override {}
    void Idle() override {}
    void Stop() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    const CParams& GetParams() const override { return m_params; }
    CParams& GetParams() override { return m_params; }
    const CStringParams* GetStringParams() const override { return nullptr; }
    CStringParams* GetStringParams() override { return nullptr; }
    void SetParameterValue(int, double) override {}

private:
    DSP::CProcessInfo m_info;
    DSP::CFilterProductInfo m_product;
    CNoItems<Plugin::IPreset> m_presets;
    CNoItems<DataModel::ICaptureParam> m_params;
    int m_state = 0;
    int m_configuration = -1;
};
} // namespace Orvik::Audio::PluginHost::Fuzz

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::Fuzz::CFuzzPlugin>
{
    static constexpr const char* Name = "CFuzzPlugin";
    static constexpr const char* Id = "{4F2A6C1E-9B37-4D05-A8E2-71C3B5D90F64}";
};
} // namespace Orvik::Runtime

namespace
{
using Orvik::Audio::PluginHost::CBuiltInPluginPropertyValue;
namespace Fuzz = Orvik::Audio::Fuzz;

std::string Stored(const CBuiltInPluginPropertyValue& value)
{
    Orvik::Serialization::CXmlDataObject text("Root", Orvik::Serialization::kXmlAttributes);
    value.Serialize(text);
    std::vector<char> printed;
    text.ToText(printed);
    return printed.empty() ? std::string() : std::string(printed.data());
}

void Read(const Orvik::Serialization::IReadDataStream& stream, bool prepared)
{
    CBuiltInPluginPropertyValue value;
    if (prepared)
    {
        Orvik::Audio::DSP::CAudioInitSetup setup;
        setup.sampleRate = 48000.0;
        setup.maxBlockSize = 64;
        value.Init(setup);
    }
    value.LoadPluginByID(Orvik::Runtime::TTypeIdentity<Orvik::Audio::PluginHost::Fuzz::CFuzzPlugin>::Id);
    const std::string before = Stored(value);
    const bool read = value.DeSerialize(stream);
    Fuzz::Check(CBuiltInPluginPropertyValue::IsValidOversampling(value.GetOversamplingRatio(),
                                                                 value.GetOversamplingQuality()));
    // A read refused for its oversampling changes nothing.
    double ratio = 1.0;
    int quality = 1;
    const bool badRatio = stream.ReadDouble("oversamplingRatio", ratio) &&
                          !CBuiltInPluginPropertyValue::IsValidOversampling(ratio, 1);
    const bool badQuality = stream.ReadInt("oversamplingQuality", quality) && (quality < 0 || quality > 2);
    if (badRatio || badQuality)
    {
        Fuzz::Check(!read && Stored(value) == before);
    }
    Orvik::Serialization::CMemDataObject stored;
    Fuzz::Check(value.Serialize(stored));
    CBuiltInPluginPropertyValue again;
    Fuzz::Check(again.DeSerialize(stored));
    Fuzz::Check(Stored(again) == Stored(value));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = []
    {
        Orvik::Audio::PluginHost::RegisterHostingClasses();
        return Orvik::Runtime::TStaticFactory<Orvik::Audio::PluginHost::Fuzz::CFuzzPlugin,
                                              Orvik::Audio::Plugin::IAudioPlugin>::Register();
    }();
    (void)registered;
    Fuzz::ReadAsDocuments(data, size,
                          [](const Orvik::Serialization::IReadDataStream& stream)
                          {
                              Read(stream, false);
                              Read(stream, true);
                          });
    return 0;
}
