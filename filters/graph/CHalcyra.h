#pragma once

#include "filters/graph/SlotSpectrum.h"

#include "dsp/CEmptyStreams.h"
#include "dsp/CFilterChain.h"

#include "foundation/containers/TConstVectorMapper.h"

#include <array>

namespace PluginsFilters
{
// The product's complete signal graph, the one filter the plug-in core sees.
// A chain of: a parallelizer of the dry path (a 4-channel pre-delay) and the
// wet path (five impulse-response slots side by side, "Count" of them on),
// summed by the ducking summer; then the output gain and the output meter.
// Each slot is a chain of mute, channel select, pre-delay, convolver, comb,
// equalizer, spread, pan, level and meter, and publishes a "Spectrum" curve
// (equalizer response x comb response x impulse-response spectrum, in dB).
//
// The graph always works on four channels, main pair then side-chain pair,
// built from the busses of the I/O configuration chosen at Setup: a
// one-channel bus feeds both channels of its pair, a missing bus is silent.
// The latency reported is the dry pre-delay while "Latency Comp" is on.
class CHalcyra : public Orvik::Audio::DSP::CFilterChain
{
public:
    static constexpr int kSlots = 5;
    // The channels the graph works on: the main pair and the side-chain pair.
    static constexpr int kGraphChannels = 4;

    // The channel count does not change the graph.
    explicit CHalcyra(int channels);
    // A graph built anew with default values; only the latency is copied.
    CHalcyra(const CHalcyra& other);
    CHalcyra& operator=(const CHalcyra&) = delete;
    ~CHalcyra() override;

    Orvik::Audio::DSP::IFilter* Clone() const override { return new CHalcyra(*this); }
    void Setup(double sampleRate, const Orvik::Audio::DSP::ProcessingSetup& setup) override;
    void AdaptSetupForItem(Orvik::Audio::DSP::ProcessingSetup& setup, int item) override;
    // The configuration chosen at Setup, except for the chain's own view
    // while it runs a block of this graph.
    const Orvik::Audio::DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
    void SetInputProperties(const Orvik::Audio::DSP::IConstFilterProperties& properties) override;
    int GetLatency() const override { return m_latencySamples; }
    void Process(const Orvik::Audio::DSP::ProcessContext& context) override;
    bool ProcessSilence(const Orvik::Audio::DSP::ProcessContext& context) override;
    // The members' and exported outputs, then the slots' "Spectrum" curves.
    void UpdateOutputData() override;

    const SlotSpectrum& GetSlot(int slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    int GetLatencyCompParamIndex() const { return m_latencyCompParamIndex; }

private:
    void BuildGraph();
    Orvik::Audio::DSP::CFilterChain* BuildSlot(SlotSpectrum& slot);
    void UpdateLatencyCompensation(const Orvik::Audio::DSP::IConstFilterProperties& properties);
    // Which host input feeds each graph channel (-1: silence), from the
    // busses of the chosen configuration.
    void MapBuses();
    // The block's context with the four graph channels as inputs.
    Orvik::Audio::DSP::ProcessContext MapInputs(const Orvik::Audio::DSP::ProcessContext& context);
    void UpdateSlotSpectra();

    int m_latencyCompParamIndex = -1;
    int m_latencySamples = 0;
    std::array<SlotSpectrum, kSlots> m_slots;
    std::array<int, kGraphChannels> m_sources{0, 1, 2, 3};
    Orvik::Containers::TConstVectorMapper<Orvik::Audio::DSP::IAudioStream> m_inputs;
    Orvik::Audio::DSP::CEmptyStreams m_silence{1};
};
} // namespace PluginsFilters
