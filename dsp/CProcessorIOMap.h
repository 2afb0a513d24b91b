#pragma once

#include "dsp/CAudioStreamsMapper.h"
#include "dsp/CEmptyStream.h"

#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TMemoryCopier.h"
#include "foundation/serialization/ISerializable.h"

#include <vector>

namespace Orvik::Audio::DSP
{
// How a processor's channels are connected: the number of routed inputs and
// outputs (-1: no routing, channels pass one to one), the channel each
// routed input and output is connected to (-1: none), and whether channels
// that nothing is connected to are muted. The inverse maps give, per
// channel, the highest routed index connected to it (-1: none).
//
// Stored as "inputsCount", "outputsCount", "inputsMap" ("inCount", "in0",
// ...; only with routed inputs), "outputsMap" ("outCount", "out0", ...) and
// "muteUnusedChannels".
class CProcessorIOMap : public virtual Serialization::ISerializable
{
public:
    using IntVector = Core::TDynamicVector<int, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    // Routed counts and connected channels beyond this are not stored, and
    // are left out of the inverse maps when set.
    static constexpr int kMaxChannels = 1024;

    CProcessorIOMap();
    CProcessorIOMap(const CProcessorIOMap& other) = default;
    CProcessorIOMap& operator=(const CProcessorIOMap& other) = default;

    // A count set from the default state maps routed index i to channel i.
    void SetInputsCount(int count);
    void SetOutputsCount(int count);
    int GetInputsCount() const { return m_inputsCount; }
    int GetOutputsCount() const { return m_outputsCount; }
    // Ignored for an index beyond the map.
    void SetInputMapping(int index, int channel);
    void SetOutputMapping(int index, int channel);
    // -1 without routing or for an index beyond the map.
    int GetInputMapping(int index) const;
    int GetOutputMapping(int index) const;
    const IntVector& GetInputsMap() const { return m_inputsMap; }
    const IntVector& GetOutputsMap() const { return m_outputsMap; }
    const IntVector& GetInputsInverse() const { return m_inputsInverse; }
    const IntVector& GetOutputsInverse() const { return m_outputsInverse; }
    // False only when neither inputs nor outputs are routed.
    bool IsMapped() const;
    void SetMuteUnusedChannels(bool mute) { m_muteUnusedChannels = mute; }
    bool GetMuteUnusedChannels() const { return m_muteUnusedChannels; }

    // The users' per-block stream lists, one entry per routed channel.
    CAudioStreamsMapper& GetInputStreams() { return m_inputStreams; }
    CAudioStreamsMapper& GetOutputStreams() { return m_outputStreams; }
    std::vector<CEmptyStream>& GetSilentOutputs() { return m_silentOutputs; }

    // Counts, maps and the mute flag; stream lists and inverses aside.
    bool operator==(const CProcessorIOMap& other) const;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Takes the stored values only when they are complete (or the stream is
    // partial) and within bounds: counts from -1 to kMaxChannels, connected
    // channels from -1 below kMaxChannels. Otherwise the map is unchanged.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    static void SetCount(int count, int& current, IntVector& map, IntVector& inverse);
    static void SetMapping(int index, int channel, int count, IntVector& map, IntVector& inverse);
    static void RebuildInverse(int count, const IntVector& map, IntVector& inverse);
    void SizeStreams();

    int m_inputsCount;
    int m_outputsCount;
    IntVector m_inputsMap;
    IntVector m_outputsMap;
    bool m_muteUnusedChannels;
    CAudioStreamsMapper m_inputStreams;
    CAudioStreamsMapper m_outputStreams;
    std::vector<CEmptyStream> m_silentOutputs;
    IntVector m_inputsInverse;
    IntVector m_outputsInverse;
};
} // namespace Orvik::Audio::DSP
