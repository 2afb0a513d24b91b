#pragma once

#include "dsp/CAudioStream.h"
#include "dsp/IAudioData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvik::Serialization

namespace Orvik::Audio
{
// Audio data in one of two layouts. Separate: each channel owns its buffer.
// Interleaved: every channel views one buffer (channel i at offset i, the
// increment being the channel count) that the first channel owns.
//
// Its stored form holds "channelsCount", "samplesCount", "sampleRate",
// "interleaved", then either the whole interleaved buffer ("silent",
// "interleavedDataLength" or "samples") or nothing, then per channel
// "audioChannel<i>Silent", "...Increment", "...Offset" (interleaved) and
// "...Samples" (separate and not silent); samples are little-endian floats.
class CAudioData : public virtual DSP::IAudioData
{
public:
    CAudioData();
    // A deep copy: the copy owns buffers of its own in the source's layout.
    CAudioData(const CAudioData& other);
    // A copy of any audio data in the separate layout.
    explicit CAudioData(const DSP::IAudioData& source);
    CAudioData& operator=(const CAudioData&) = delete;
    ~CAudioData() override;

    double GetSampleRate() const override { return m_sampleRate; }
    std::uint64_t GetSamplesCount() const override { return m_samplesCount; }
    const Containers::IConstVector<DSP::IAudioStream>& GetChannels() const override { return m_list; }
    Containers::IVector<DSP::IAudioStream>& GetChannels() override { return m_list; }

    void SetSampleRate(double rate) { m_sampleRate = rate; }
    void SetSamplesCount(std::uint64_t count) { m_samplesCount = count; }
    // Kept records keep their state and buffers; new ones are empty views
    // (no samples, length 0, offset 0, increment 1, not owning).
    void SetChannelsCount(int count);
    int GetChannelsCount() const { return static_cast<int>(m_channels.size()); }
    DSP::CAudioStream& GetChannel(int index) { return m_channels[index]; }
    const DSP::CAudioStream& GetChannel(int index) const { return m_channels[index]; }
    // Gives every channel an owned, zeroed buffer of the samples count
    // (offset 0, increment 1): the separate layout, ready to be filled.
    void AllocateSeparateChannels(int count, std::uint64_t samplesCount);

    // Writes the stored form; true only when every write succeeded.
    static bool Serialize(Serialization::IWriteDataStream& stream, const DSP::IAudioData& data);
    // Reads the stored form into new audio data, or null when the form is
    // missing, malformed or beyond the limits of AudioDataLimits.h. Stored
    // interleaved channels must form one interleaved block within the stored
    // buffer; separate channels are read with one float per frame
    // (increment 1; increment 0 stays, without samples). Silent channels
    // get no buffer (they read as zeros), and a silent interleaved block
    // reads back as such separate channels. Samples that are not finite read
    // as 0. On a
    // partial stream with a current value, absent values take the current
    // value's state; the current value is never changed.
    static std::unique_ptr<CAudioData> DeSerialize(const Serialization::IReadDataStream& stream,
                                                   const DSP::IAudioData* current);

    // Decodes a whole audio file (the extension, when given, replaces the
    // path's). A target rate > 0 that differs from the file's resamples with
    // the quality (0 fastest, 1 medium, 2 best). Null when the file cannot be
    // decoded or is beyond the limits.
    static std::unique_ptr<CAudioData> LoadFile(const char* path, double targetRate, const char* extension,
                                                int quality);
    // The source converted to the target rate, or null when the source has no
    // rate or channels, the target is not > 0, or the converter fails. A
    // channel without samples stays without a buffer, silent.
    static std::unique_ptr<CAudioData> Resample(const DSP::IAudioData& source, double targetRate,
                                                int quality);
    // Writes the data as a 32-bit float WAV file. False for a null path, a
    // file that cannot be written, data beyond the WAV size limit, or data
    // without frames (whose file then holds only a header).
    static bool SaveWav(const char* path, const DSP::IAudioData& data);

private:
    class CChannelList : public virtual Containers::IVector<DSP::IAudioStream>
    {
    public:
        explicit CChannelList(std::vector<DSP::CAudioStream>& channels) : m_channels(channels) {}
        int GetCount() const override { return static_cast<int>(m_channels.size()); }
        const DSP::IAudioStream* GetAt(int index) const override { return &m_channels[index]; }
        DSP::IAudioStream* GetAt(int index) override { return &m_channels[index]; }

    private:
        std::vector<DSP::CAudioStream>& m_channels;
    };

    double m_sampleRate;
    std::uint64_t m_samplesCount;
    std::vector<DSP::CAudioStream> m_channels;
    CChannelList m_list;
};

// Equal rates (exactly), equal frame counts and sample-wise equal channels.
bool AudioDataEquals(const DSP::IAudioData& a, const DSP::IAudioData& b);
} // namespace Orvik::Audio
