/*
 * Writes audio as a 32-bit float WAV file. SaveWav first refuses what would not fit the format's
 * 16-bit and 32-bit fields, so BuildHeader can narrow and multiply without checks of its own. The
 * complete header goes out before the samples, which works because the frame count is known up
 * front. The samples follow in interleaved blocks, so the buffer grows with the channel count and
 * not with the length.
 */
#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Orvik::Audio
{
namespace
{
static_assert(std::endian::native == std::endian::little, "WAV files hold little-endian values");

constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The IEEE float sub-format of the extensible format.
constexpr std::array<std::uint8_t, 16> kFloatSubFormat = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                          0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr int kBlockFrames = 4096;

// unique_ptr does not call this for null, so a failed open never reaches fclose.
struct CFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The header and its chunks in file order, built in memory.
class CHeader
{
public:
    void Tag(const char* tag) { m_bytes.insert(m_bytes.end(), tag, tag + 4); }
    template <class T> void Value(T value)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof(T));
    }
    void Bytes(const std::uint8_t* bytes, std::size_t size)
    {
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Up to 18 channels take the first speaker positions; more have none.
std::uint32_t ChannelMask(int channels)
{
    // 6 channels give 0x3F, the low six bits.
    return channels <= 18 ? (std::uint32_t{1} << channels) - 1 : 0;
}

CHeader BuildHeader(int channels, std::uint32_t rate, std::uint32_t frames, std::uint32_t dataBytes)
{
    const bool extensible = channels > 2;
    // The sizes match the fields below: 18 bytes up to and including the extension size, and 22
    // more for the extensible format.
    const std::uint32_t formatSize = extensible ? 40 : 18;
    const auto blockAlign = static_cast<std::uint16_t>(channels * 4);
    CHeader header;
    header.Tag("RIFF");
    // Counts all that follows this field: for 1000 stereo frames 4 + 26 + 12 + 8008 = 8050, in a
    // file of 8058 bytes.
    header.Value<std::uint32_t>(4 + (8 + formatSize) + (8 + 4) + (8 + dataBytes));
    header.Tag("WAVE");
    header.Tag("fmt ");
    header.Value<std::uint32_t>(formatSize);
    header.Value<std::uint16_t>(extensible ? kFormatExtensible : kFormatFloat);
    header.Value<std::uint16_t>(static_cast<std::uint16_t>(channels));
    header.Value<std::uint32_t>(rate);
    header.Value<std::uint32_t>(rate * blockAlign);
    header.Value<std::uint16_t>(blockAlign);
    header.Value<std::uint16_t>(32);
    header.Value<std::uint16_t>(extensible ? 22 : 0);
    if (extensible)
    {
        header.Value<std::uint16_t>(32);
        header.Value<std::uint32_t>(ChannelMask(channels));
        header.Bytes(kFloatSubFormat.data(), kFloatSubFormat.size());
    }
    header.Tag("fact");
    header.Value<std::uint32_t>(4);
    header.Value<std::uint32_t>(frames);
    header.Tag("data");
    header.Value<std::uint32_t>(dataBytes);
    return header;
}
} // namespace

bool CAudioData::SaveWav(const char* path, const DSP::IAudioData& data)
{
    const DSP::AudioStreamList& channels = data.GetChannels();
    const int count = channels.GetCount();
    const std::uint64_t frames = data.GetSamplesCount();
    const double rate = data.GetSampleRate();
    // The RIFF size field counts at most 4 GiB - 1 bytes, the header included.
    const std::uint64_t dataBytes = frames * static_cast<std::uint64_t>(std::max(count, 0)) * 4;
    // A count of at most 16383 keeps the block size within 16 bits, and the rate bound keeps rate
    // times block size within 32. The 128 bytes left free cover the header, 80 bytes at its
    // longest. NaN fails rate >= 0.0.
    if (path == nullptr || count < 1 || count > 0xFFFF / 4 || !(rate >= 0.0) ||
        rate >= 4294967296.0 / 4 / count || frames > 0xFFFFFFFFu || dataBytes > 0xFFFFFFFFu - 128)
    {
        return false;
    }
    std::unique_ptr<std::FILE, CFileCloser> file(std::fopen(path, "wb"));
    if (file == nullptr)
    {
        return false;
    }
    const CHeader header =
        BuildHeader(count, static_cast<std::uint32_t>(rate), static_cast<std::uint32_t>(frames),
                    static_cast<std::uint32_t>(dataBytes));
    bool written = std::fwrite(header.GetBytes().data(), 1, header.GetBytes().size(), file.get()) ==
                   header.GetBytes().size();
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * count);
    // 10000 frames go out as 4096, 4096 and 1808.
    for (std::uint64_t first = 0; first < frames && written; first += kBlockFrames)
    {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, frames - first));
        for (int c = 0; c < count; ++c)
        {
            const DSP::IAudioStream& channel = *channels.GetAt(c);
            const float* samples = channel.IsSilent() ? nullptr : channel.GetConstSamples();
            const std::ptrdiff_t increment = channel.GetIncrement();
            for (std::size_t k = 0; k < n; ++k)
            {
                const auto frame = static_cast<std::ptrdiff_t>(first + k);
                // A silent channel, or one that ends before the frame count, is filled up with
                // zeros so that the interleaving holds.
                block[k * count + c] =
                    samples != nullptr && frame < channel.GetLength() ? samples[frame * increment] : 0.0f;
            }
        }
        written = std::fwrite(block.data(), sizeof(float) * count, n, file.get()) == n;
    }
    // fclose is called by hand because it flushes buffered bytes and can fail there; release keeps
    // the closer from closing again. Data without frames still gets a header on disk, but the
    // result is false.
    return written && std::fclose(file.release()) == 0 && frames > 0;
}
} // namespace Orvik::Audio
