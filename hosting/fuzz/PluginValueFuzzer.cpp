// Feeds arbitrary XML documents to the built-in plug-in value's reader, with
// a registered pass-through plug-in it may load, prepared and then not, and
// to the VST 2 and VST 3 values' readers, whose plug-in folder is an empty
// folder: no module lies inside it, so no stored path runs a module's code. Any read
// leaves a valid oversampling setting; a value stores and reads back to an
// equal stored form; a refused read leaves the value as it was.
#include "dsp/fuzz/FuzzStreams.h"

#include "hosting/CBuiltInPluginPropertyValue.h"
#include "hosting/HostingRegistration.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst3/CVST3PluginPropertyValue.h"

#include "datamodel/objects/CCaptureString.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IOConfigurationChoice.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/runtime/TStaticFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Orvik::Audio::PluginHost::Fuzz
{
// Puts each document through four rounds, each with fresh plug-in values: the built-in kind
// without and with an audio setup, then the VST 2 and the VST 3 kind. For the built-in kind, a
// small plug-in defined here is registered once and loaded by its type identity before the
// document is read. The VST kinds are given an empty temporary folder before they read, and must
// end without a plug-in. Each round stores its value, reads that into a second one and compares
// the two as XML text.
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
        // DeSerialize reads the state under this same name; if the two differed, the state would
        // be lost between storing and reading back.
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
    // Holds -1 until Prepare stores the index from the setup; GetCurrentIOConfiguration passes on
    // whatever is here.
    int m_configuration = -1;
};

// Preferences whose VST plug-in folder setting names one folder.
class CFolderPreferences : public virtual Runtime::INamedObjectsFactory
{
public:
    explicit CFolderPreferences(std::string folder) : m_folder(std::move(folder)) {}
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        // Both the setting's name and the requested interface must match. Any other request gets
        // null, so the folder is the only preference that exists.
        if (std::strcmp(name, "vst_plugins_paths") != 0 ||
            std::strcmp(interfaceId, Runtime::TTypeIdentity<DataModel::IConstCaptureString>::Id) != 0)
        {
            return nullptr;
        }
        // The cast to the interface comes before the conversion to void*, which forgets the type.
        // The caller can only turn the pointer back into the interface it asked for, and that base
        // may lie at another address than the object itself.
        return static_cast<DataModel::IConstCaptureString*>(
            new DataModel::Objects::CCaptureString(m_folder.c_str()));
    }
    bool CanCreate(const char*, const char*) const override { return true; }
    bool DestroyObject(void*, const char*) const override { return false; }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }

private:
    std::string m_folder;
};
} // namespace Orvik::Audio::PluginHost::Fuzz

namespace Orvik::Runtime
{
// The specialization has to stand before the first use of the plug-in's identity, in Read and in
// the registration below. Both take the identity from here, so the ID that is loaded is the ID
// that was registered.
template <> struct TTypeIdentity<Audio::PluginHost::Fuzz::CFuzzPlugin>
{
    static constexpr const char* Name = "CFuzzPlugin";
    static constexpr const char* Id = "{4F2A6C1E-9B37-4D05-A8E2-71C3B5D90F64}";
};
} // namespace Orvik::Runtime

namespace
{
using Orvik::Audio::PluginHost::CBuiltInPluginPropertyValue;
using Orvik::Audio::VST3Host::CVST3PluginPropertyValue;
using Orvik::Audio::VSTHost::CVSTPluginPropertyValue;
namespace Fuzz = Orvik::Audio::Fuzz;

// Gives a value's stored form as XML text, so that values of the three kinds can be compared by
// what they store, without an equality of their own.
std::string Stored(const Orvik::Serialization::ISerializable& value)
{
    Orvik::Serialization::CXmlDataObject text("Root", Orvik::Serialization::kXmlAttributes);
    value.Serialize(text);
    std::vector<char> printed;
    text.ToText(printed);
    // The text is taken as a C string, up to its first zero. An empty buffer has no character to
    // read, so it is answered separately.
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
        // Init comes before the plug-in is loaded, so in this round both the load and the later
        // read meet a value that already has its audio setup.
        value.Init(setup);
    }
    value.LoadPluginByID(Orvik::Runtime::TTypeIdentity<Orvik::Audio::PluginHost::Fuzz::CFuzzPlugin>::Id);
    // Taken after the plug-in is loaded and before the read, so that a refused document is
    // measured against a value with contents.
    const std::string before = Stored(value);
    const bool read = value.DeSerialize(stream);
    // Checked whether the read succeeded or not: even a refused document must not leave an invalid
    // pair behind.
    Fuzz::Check(CBuiltInPluginPropertyValue::IsValidOversampling(value.GetOversamplingRatio(),
                                                                 value.GetOversamplingQuality()));
    // A read refused for its oversampling changes nothing.
    double ratio = 1.0;
    // Starts valid, as the ratio does. A document without one of the attributes does not count as
    // bad, because the test of the number runs only after a successful read.
    int quality = 1;
    // The ratio is tested with the valid quality 1, so that a bad quality cannot make the ratio
    // look bad.
    const bool badRatio = stream.ReadDouble("oversamplingRatio", ratio) &&
                          !CBuiltInPluginPropertyValue::IsValidOversampling(ratio, 1);
    // Qualities run from 0 to 2, so a stored 3 or -1 has to be refused even when the ratio is
    // valid.
    const bool badQuality = stream.ReadInt("oversamplingQuality", quality) && (quality < 0 || quality > 2);
    if (badRatio || badQuality)
    {
        // The read must both answer false and leave the stored text as it was. A value that took
        // the ratio and then failed on the quality would be caught here.
        Fuzz::Check(!read && Stored(value) == before);
    }
    Orvik::Serialization::CMemDataObject stored;
    Fuzz::Check(value.Serialize(stored));
    // This value is never given an audio setup, even when the first one was. The equality below
    // therefore also demands that the setup does not show in the stored form.
    CBuiltInPluginPropertyValue again;
    Fuzz::Check(again.DeSerialize(stored));
    Fuzz::Check(Stored(again) == Stored(value));
}

// An empty folder of the process, the VST 2 values' only plug-in folder.
const std::string& EmptyPluginFolder()
{
    // A static local is initialised once, so the process makes one folder at the first call and
    // reuses it for all later inputs.
    static const std::string folder = []
    {
        // An array and not a pointer to a literal, because mkdtemp writes the folder's real name
        // over the six X's.
        char name[] = "/tmp/plugin-value-fuzz-XXXXXX";
        const char* made = mkdtemp(name);
        // When no folder can be made, a fixed path that nothing here creates takes its place.
        return std::string(made != nullptr ? made : "/nonexistent-plugin-folder");
    }();
    return folder;
}

// Makes both the value that reads the document and the one that reads the stored form, so each has
// its folder setting before it meets a module path.
std::unique_ptr<CVSTPluginPropertyValue> NewVSTValue()
{
    auto value = std::make_unique<CVSTPluginPropertyValue>();
    Orvik::Audio::PluginHost::Fuzz::CFolderPreferences preferences(EmptyPluginFolder());
    value->ConnectPreferences(&preferences);
    return value;
}

void ReadVST(const Orvik::Serialization::IReadDataStream& stream)
{
    std::unique_ptr<CVSTPluginPropertyValue> value = NewVSTValue();
    // The result is ignored on purpose: the checks below must hold for accepted and refused
    // documents alike.
    value->DeSerialize(stream);
    // The folder holds no module, so a plug-in here would mean that a stored path had reached
    // outside it.
    Fuzz::Check(value->GetPlugin() == nullptr);
    Fuzz::Check(CBuiltInPluginPropertyValue::IsValidOversampling(value->GetOversamplingRatio(),
                                                                 value->GetOversamplingQuality()));
    Orvik::Serialization::CMemDataObject stored;
    // Storing must succeed although no plug-in is loaded.
    Fuzz::Check(value->Serialize(stored));
    // Kept junk may make the second read answer false; the stored form holds.
    std::unique_ptr<CVSTPluginPropertyValue> again = NewVSTValue();
    again->DeSerialize(stored);
    Fuzz::Check(Stored(*again) == Stored(*value));
}
std::unique_ptr<CVST3PluginPropertyValue> NewVST3Value()
{
    auto value = std::make_unique<CVST3PluginPropertyValue>();
    // The same empty folder as for VST 2, but passed directly as text instead of through a
    // preferences factory.
    value->SetPluginFolders(EmptyPluginFolder());
    return value;
}

void ReadVST3(const Orvik::Serialization::IReadDataStream& stream)
{
    std::unique_ptr<CVST3PluginPropertyValue> value = NewVST3Value();
    value->DeSerialize(stream);
    Fuzz::Check(value->GetPlugin() == nullptr);
    Fuzz::Check(CBuiltInPluginPropertyValue::IsValidOversampling(value->GetOversamplingRatio(),
                                                                 value->GetOversamplingQuality()));
    Orvik::Serialization::CMemDataObject stored;
    Fuzz::Check(value->Serialize(stored));
    std::unique_ptr<CVST3PluginPropertyValue> again = NewVST3Value();
    // As for VST 2, the second read's answer is not checked; only the stored forms are compared.
    again->DeSerialize(stored);
    Fuzz::Check(Stored(*again) == Stored(*value));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzzer calls this function many times in one process, and the static makes the
    // registration run only at the first call. It has to come before the documents are read,
    // because Read loads the plug-in by its registered ID.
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
                              // The same document is read without and with an audio setup. Each
                              // call builds its own values, so nothing carries over from one read
                              // to the next.
                              Read(stream, false);
                              Read(stream, true);
                              ReadVST(stream);
                              ReadVST3(stream);
                          });
    return 0;
}
