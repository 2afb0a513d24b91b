#pragma once

#include "hosting/CPluginInstance.h"
#include "hosting/IAudioPluginPropertyValue.h"

#include "plugin/IAudioProcessingOptions.h"

#include "dsp/IAudioInitConfig.h"

#include "foundation/containers/IIterator.h"
#include "foundation/core/IRefCountItem.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "windowing/core/Types.h"

#include <string>

namespace Orvik::GUI
{
class IObject;
}

namespace Orvik::Audio::PluginHost
{
// The common base of the plug-in values (VST 2, VST 3, built-in): the
// holder of the instance (possibly wrapped for oversampling), the
// processing settings (routing, oversampling, infinite tail, latency), the
// audio configuration last given and the policy that adapts it.
//
// Threads: Init runs on the thread that prepares the effect, every other
// operation on the GUI thread. One value object is used by one thread at a
// time; copies share the instance, whose calls are kept apart by the
// holder's lock (taken after the internals' parameter lock, never before
// it). A call that throws marks the instance failed: it is not called
// again, and Reload loads it afresh.
class CAudioPluginPropertyValue : public virtual IAudioPluginPropertyValue,
                                  public virtual Plugin::IAudioProcessingOptions
{
public:
    // The stored ratios and qualities a value takes.
    static bool IsValidOversampling(double ratio, int quality);

    CAudioPluginPropertyValue();
    CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other);
    CAudioPluginPropertyValue& operator=(const CAudioPluginPropertyValue&) = delete;
    ~CAudioPluginPropertyValue() override;

    // Destroys the instance and creates it again from the stored
    // description and state; true when an instance exists afterwards.
    virtual bool Reload() = 0;

    // IDynamicObject.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    // Equal: one class, one shared holder (or both without an instance and
    // describing the same plug-in), equal routing and options.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    // IAudioInit.
    void Init(const DSP::CAudioInitSetup& requested) override;
    // IMetadataConnect: takes the "AudioInitConfig" policy.
    void ConnectMetadata(const Runtime::INamedObjectsFactory* metadata) override;
    void DisconnectMetadata() override;

    // IAudioPluginPropertyValue.
    Core::IRefCountItem<Plugin::IAudioPlugin*>* GetPlugin() const override { return m_instance; }
    CPluginInstance* GetInstance() const { return m_instance; }
    bool HasPluginFailed() const override { return m_instance != nullptr && m_instance->HasFailed(); }
    const DSP::CProcessorIOMap& GetIOMap() const override { return m_ioMap; }
    void SetIOMap(const DSP::CProcessorIOMap& map) override;
    bool SetOversampling(double ratio, int quality) override;
    double GetOversamplingRatio() const override { return m_ratio; }
    int GetOversamplingQuality() const override { return m_quality; }

    // IAudioProcessingOptions.
    void SetInfiniteTail(bool infinite) override { m_infiniteTail = infinite; }
    bool IsInfiniteTail() const override { return m_infiniteTail; }
    void SetLatency(int latency) override { m_latency = latency; }
    int GetLatency() const override { return m_latency; }

    const DSP::CAudioInitSetup& GetRequestedSetup() const { return m_requested; }
    const DSP::CAudioInitSetup& GetEffectiveSetup() const { return m_effective; }

    // Runs call(instance) through the instance's guard; false without an
    // instance, for a failed one, or when the call threw.
    template <class F> bool CallPlugin(F&& call) const
    {
        return m_instance != nullptr && m_instance->Call(call);
    }

    // The load-error box of the VST loaders ("VST", "VST3"), owned by the
    // widget's window (null: the active window's last popup); and its text.
    static void ShowLoadError(GUI::IObject* widget, const char* path, const char* kind);
    static std::string LoadErrorText(const char* path, const char* kind);
    // Lets the user pick one of a shell module's plug-ins (a modal list
    // owned by the parent, null: the active window's last popup): null for
    // none or a cancelled dialog, the only one without asking. The caller
    // owns the answer; the other clones are deleted.
    static IAudioPluginPropertyValueFactory*
    SelectShellPlugin(wl::HWND parent, Containers::IIterator<IAudioPluginPropertyValueFactory>& factories,
                      const char* kind);

protected:
    // Installs a newly loaded instance (never null), wrapped for
    // oversampling when the ratio is not 1; the caller prepares it.
    void SetPlugin(Plugin::IAudioPlugin* plugin, bool runningPlugin = false);
    // Lets the instance go; the value holds none afterwards.
    void ReleasePlugin();
    // Prepares the held processor for the configuration and routing.
    void PrepareProcessor(bool reset);

    // The derived values' stored forms share these keys: "ioMap",
    // "oversamplingRatio", "oversamplingQuality", "infiniteTail", "latency".
    bool WriteProcessingSettings(Serialization::IWriteDataStream& stream) const;
    // False, with nothing changed, when a value is refused (a routing map
    // that does not read, a ratio other than 1, 2, 4, 8, 16, a quality
    // outside 0-2); else whether the routing and the oversampling changed.
    bool ReadProcessingSettings(const Serialization::IReadDataStream& stream, bool& routingChanged,
                                bool& oversamplingChanged);

    // For two values of one class without instances: whether they describe
    // the same plug-in.
    virtual bool DescribesSamePlugin(const CAudioPluginPropertyValue& other) const = 0;

private:
    using CPolicy = Core::IRefCountItem<DSP::IAudioInitConfig&>;

    DSP::CAudioInitSetup Adjusted(Plugin::IAudioProcessor& processor,
                                  const DSP::CAudioInitSetup& requested) const;

    DSP::CAudioInitSetup m_effective;
    DSP::CAudioInitSetup m_requested;
    CPluginInstance* m_instance = nullptr;
    DSP::CProcessorIOMap m_ioMap;
    double m_ratio = 1.0;
    int m_quality = 1;
    bool m_infiniteTail = false;
    int m_latency = -1;
    CPolicy* m_policy = nullptr;
};

bool SameSetup(const DSP::CAudioInitSetup& a, const DSP::CAudioInitSetup& b);
} // namespace Orvik::Audio::PluginHost

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::CAudioPluginPropertyValue>
{
    static constexpr const char* Name = "CAudioPluginPropertyValue";
    static constexpr const char* Id = "{5E522DDD-C426-466f-ACBD-6CBAA35C2FE6}";
};
} // namespace Orvik::Runtime
