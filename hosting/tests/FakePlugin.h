#pragma once

#include "plugin/IAudioPlugin.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CMIDIEvent.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IConstMIDIEvent.h"
#include "dsp/IMIDITarget.h"
#include "dsp/IOConfigurationChoice.h"
#include "dsp/ITransportInfo.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include "foundation/containers/IConstNamedAttributes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
template <class I> class CEmptyList : public virtual Containers::IVector<I>
{
public:
    int GetCount() const override { return 0; }
    const I* GetAt(int) const override { return nullptr; }
    I* GetAt(int) override { return nullptr; }
};

struct CFakeRecord;

// The records alive now, each with the serial number it was made with, so
// that a record made later at the same address is not taken for it.
class CLiveFakeRecords
{
public:
    std::uint64_t Add(const CFakeRecord* record)
    {
        const std::lock_guard lock(m_lock);
        m_records[record] = ++m_serial;
        return m_serial;
    }
    void Remove(const CFakeRecord* record)
    {
        const std::lock_guard lock(m_lock);
        m_records.erase(record);
    }
    std::uint64_t SerialOf(const CFakeRecord* record)
    {
        const std::lock_guard lock(m_lock);
        const auto found = m_records.find(record);
        return found != m_records.end() ? found->second : 0;
    }

private:
    std::mutex m_lock;
    std::map<const CFakeRecord*, std::uint64_t> m_records;
    std::uint64_t m_serial = 0;
};

inline CLiveFakeRecords& LiveFakeRecords()
{
    static CLiveFakeRecords records;
    return records;
}

// What a fake processor saw and how it behaves; shared so that a test keeps
// it after the value deleted the plug-in. A record knows whether it lives: a
// slot may keep a plug-in after the test's record went out of scope.
struct CFakeRecord
{
    CFakeRecord() : serial(LiveFakeRecords().Add(this)) {}
    ~CFakeRecord() { LiveFakeRecords().Remove(this); }
    CFakeRecord(const CFakeRecord&) = delete;
    CFakeRecord& operator=(const CFakeRecord&) = delete;
    // Whether the record made with the serial number still lives.
    static bool IsLive(const CFakeRecord& record, std::uint64_t serial)
    {
        return LiveFakeRecords().SerialOf(&record) == serial;
    }

    const std::uint64_t serial;
    std::atomic<int> prepares{0};
    std::atomic<int> processes{0};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<int> bypassCalls{0};
    std::atomic<int> deleted{0};
    // Calls that found another call of this instance running.
    std::atomic<int> overlaps{0};
    // Guards what Prepare writes: plug-ins the registry makes share a record.
    std::mutex lock;
    double preparedRate = 0.0;
    DSP::ProcessingSetup preparedSetup;
    std::vector<int> blockSizes;
    std::vector<double> midiTimes;
    std::vector<std::int64_t> transportPositions;
};

// A processor over a configurable process description ("Main" 2 in / 2 out
// with the alternatives 1/1 and 2/2 by default) that delays its inputs by
// `delay` samples (pass-through with 0), reports `latency` and `tail`, sends
// each MIDI input event back out unchanged, and throws from the calls named.
class CFakeProcessor : public virtual Plugin::IAudioProcessor
{
public:
    // The parameters shown (not owned); none when null.
    CParams* params = nullptr;
    explicit CFakeProcessor(CFakeRecord& record)
        : info(DSP::MakeChannelsProcessInfo(2)), m_record(record), m_serial(record.serial)
    {
    }

    const DSP::IProcessInfo& GetProcessInfo() const override { return info; }
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override
    {
        return DSP::GetIOConfiguration(info, m_configuration);
    }
    int GetTailSize() const override { return tail; }
    int GetLatency() const override { return latency; }
    void Prepare(double rate, const DSP::ProcessingSetup& setup) override
    {
        const CCall call(m_record, m_busy);
        if (throwOnPrepare)
        {
            throw std::runtime_error("prepare");
        }
        ++m_record.prepares;
        {
            const std::lock_guard lock(m_record.lock);
            m_record.preparedRate = rate;
            m_record.preparedSetup = setup;
        }
        m_configuration = setup.ioConfigurationIndex;
        int inputs = 0;
        int outputs = 0;
        DSP::GetConfigurationChannelCounts(GetCurrentIOConfiguration(), inputs, outputs);
        m_history.assign(static_cast<std::size_t>(std::max(inputs, outputs)),
                         std::vector<float>(static_cast<std::size_t>(delay), 0.0f));
    }
    void Start() override { ++m_record.starts; }
    void Process(const DSP::ProcessContext& block) override
    {
        const CCall call(m_record, m_busy);
        if (throwOnProcess)
        {
            throw std::runtime_error("process");
        }
        ++m_record.processes;
        m_record.blockSizes.push_back(block.samples);
        if (block.transport != nullptr)
        {
            m_record.transportPositions.push_back(block.transport->GetSamplePosition());
        }
        if (block.midiInput != nullptr)
        {
            for (int i = 0; i < block.midiInput->GetCount(); ++i)
            {
                m_record.midiTimes.push_back(block.midiInput->GetAt(i)->GetTime());
                if (block.midiOutput != nullptr)
                {
                    block.midiOutput->SendEvent(*block.midiInput->GetAt(i));
                }
            }
        }
        const bool inputSilent =
            block.inputs == nullptr || block.inputs->GetCount() == 0 || block.inputs->GetAt(0)->IsSilent();
        if (silentOutputs || block.outputs == nullptr || (writesOnlyOnInput && inputSilent))
        {
            return;
        }
        for (int c = 0; c < block.outputs->GetCount(); ++c)
        {
            const DSP::IAudioStream* in =
                block.inputs != nullptr && c < block.inputs->GetCount() ? block.inputs->GetAt(c) : nullptr;
            float* out = block.outputs->GetAt(c)->GetSamples();
            const int step = block.outputs->GetAt(c)->GetIncrement();
            static std::vector<float> none;
            std::vector<float>& history = static_cast<std::size_t>(c) < m_history.size()
                                              ? m_history[static_cast<std::size_t>(c)]
                                              : none;
            for (int k = 0; k < block.samples; ++k)
            {
                const float x =
                    in == nullptr || in->IsSilent() ? 0.0f : in->GetConstSamples()[k * in->GetIncrement()];
                if (history.empty())
                {
                    out[k * step] = x;
                    continue;
                }
                const std::size_t p = (m_position + static_cast<std::size_t>(k)) % history.size();
                out[k * step] = history[p];
                history[p] = x;
            }
            for (int k = 0; k < block.samples; ++k)
            {
                out[k * step] = out[k * step] * (c == 1 ? rightGain : 1.0f) + constant;
            }
        }
        if (delay > 0 && !m_history.empty())
        {
            m_position =
                (m_position + static_cast<std::size_t>(block.samples)) % static_cast<std::size_t>(delay);
        }
    }
    void Idle() override {}
    void Stop() override
    {
        if (CFakeRecord::IsLive(m_record, m_serial))
            ++m_record.stops;
    }
    void SetBypass(bool bypassed) override
    {
        const CCall call(m_record, m_busy);
        ++m_record.bypassCalls;
        if (throwOnBypass)
        {
            throw std::runtime_error("bypass");
        }
        if (bypassed != m_bypassed)
        {
            m_bypassed = bypassed;
            m_bypassChanged.Notify();
        }
    }
    bool IsBypassed() const override { return m_bypassed; }
    Core::IEventProvider* GetBypassChangedEvent() override { return &m_bypassChanged; }
    const CParams& GetParams() const override
    {
        return params != nullptr ? *params : static_cast<const CParams&>(m_params);
    }
    CParams& GetParams() override { return params != nullptr ? *params : static_cast<CParams&>(m_params); }
    const CStringParams* GetStringParams() const override { return nullptr; }
    CStringParams* GetStringParams() override { return nullptr; }
    void SetParameterValue(int, double) override {}

    DSP::CProcessInfo info;
    int delay = 0;
    int latency = 0;
    int tail = 0;
    bool silentOutputs = false;
    // Writes nothing while the first input is silent.
    bool writesOnlyOnInput = false;
    float rightGain = 1.0f;
    // Added to every output sample: a response that never decays.
    float constant = 0.0f;
    bool throwOnPrepare = false;
    bool throwOnProcess = false;
    bool throwOnBypass = false;

    // Counts the calls that overlap another one.
    class CCall
    {
    public:
        CCall(CFakeRecord& record, std::atomic<int>& busy) : m_busy(busy)
        {
            if (m_busy.fetch_add(1) != 0)
            {
                ++record.overlaps;
            }
            std::this_thread::yield();
        }
        ~CCall() { m_busy.fetch_sub(1); }

    private:
        std::atomic<int>& m_busy;
    };

    CCall Enter() { return CCall(m_record, m_busy); }

private:
    CFakeRecord& m_record;
    // A slot may release the fake after the test's record went out of scope.
    std::uint64_t m_serial;
    std::atomic<int> m_busy{0};
    int m_configuration = -1;
    std::vector<std::vector<float>> m_history;
    std::size_t m_position = 0;
    bool m_bypassed = false;
    Core::CEventProvider m_bypassChanged;
    CEmptyList<DataModel::ICaptureParam> m_params;
};

// A plug-in over a CFakeProcessor whose state is one number ("state"). It
// notes its deletion in the record.
class CFakePlugin : public virtual Plugin::IAudioPlugin
{
public:
    CFakePlugin() : CFakePlugin(SharedRecord()) {}
    explicit CFakePlugin(CFakeRecord& record, const char* name = "Fake")
        : processor(record), m_record(record), m_serial(record.serial), m_info("Vendor", name)
    {
    }
    ~CFakePlugin() override
    {
        if (CFakeRecord::IsLive(m_record, m_serial))
            ++m_record.deleted;
    }

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_info; }
    Plugin::IAudioProcessor& GetProcessor() override { return processor; }
    Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<Plugin::IPreset>& GetPresets() override { return m_presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    Plugin::IPresetsManager* GetPresetsManager() override { return presetsManager; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const auto call = const_cast<CFakeProcessor&>(processor).Enter();
        return stream.WriteInt("state", state);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const auto call = processor.Enter();
        const Containers::IConstNamedAttributes* context = stream.GetContext();
        const char* locked = context != nullptr ? context->GetValue("host_controller_locked") : nullptr;
        lockedContext = locked != nullptr ? locked : "";
        return stream.ReadInt("state", state);
    }

    const CFakeRecord& Record() const { return m_record; }

    CFakeProcessor processor;
    // The presets manager shown (not owned); none when null.
    Plugin::IPresetsManager* presetsManager = nullptr;
    int state = 0;
    std::string lockedContext;

    // Plug-ins the class registry makes share one record.
    static CFakeRecord& SharedRecord()
    {
        static CFakeRecord record;
        return record;
    }

private:
    CFakeRecord& m_record;
    // A slot may release the fake after the test's record went out of scope.
    std::uint64_t m_serial;
    DSP::CFilterProductInfo m_info;
    CEmptyList<Plugin::IPreset> m_presets;
};
} // namespace Orvik::Audio::PluginHost::Testing

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::Testing::CFakePlugin>
{
    static constexpr const char* Name = "CFakePlugin";
    static constexpr const char* Id = "{7D1C3A55-0B2E-4F69-8C31-5A9E2D4B6F08}";
};
} // namespace Orvik::Runtime
