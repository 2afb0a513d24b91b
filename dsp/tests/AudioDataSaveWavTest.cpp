/*
 * Checks the bytes that CAudioData::SaveWav writes and loads files back to show that the audio
 * survives. Each test saves into its own temporary folder. ReadBytes takes in the whole file, then
 * Tag and At pick chunk names and numbers from fixed offsets, so the tests pin the exact header
 * layout. The later tests cover input that SaveWav reports as false: no frames, no channels, an
 * unusable path and more data than 32-bit sizes can count.
 */
#include "AudioDataSignals.h"

#include "dsp/CAudioData.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio;
using Orvik::Audio::Tests::MakeInterleaved;
using Orvik::Audio::Tests::MakeSeparate;
using Orvik::TestSupport::CTempFolder;

// A file that cannot be opened gives an empty vector, not an error, so check the size before
// relying on offsets.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Copies the bytes because a field's offset need not be aligned for T. The offset is not checked:
// the caller must know that offset + sizeof(T) lies within the file. The host must share the
// little-endian order of WAV.
template <class T> T At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

std::string Tag(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return {reinterpret_cast<const char*>(bytes.data()) + offset, 4};
}

TEST(AudioDataSaveWav, AStereoFileHasTheFloatHeaderAndReadsBackEqual)
{
    const CTempFolder folder;
    const std::string path = folder.File("saved.wav");
    const auto data = MakeInterleaved(2, 1000, 44100);
    ASSERT_TRUE(CAudioData::SaveWav(path.c_str(), *data));
    const auto bytes = ReadBytes(path);
    // RIFF header 12, fmt chunk 8 + 18, fact chunk 8 + 4, data header 8, then 1000 frames x 2
    // channels x 4 bytes = 8000.
    ASSERT_EQ(bytes.size(), 12u + 26 + 12 + 8 + 8000);
    EXPECT_EQ(Tag(bytes, 0), "RIFF");
    EXPECT_EQ(At<std::uint32_t>(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(Tag(bytes, 8), "WAVE");
    EXPECT_EQ(Tag(bytes, 12), "fmt ");
    EXPECT_EQ(At<std::uint32_t>(bytes, 16), 18u);
    EXPECT_EQ(At<std::uint16_t>(bytes, 20), 3u);
    EXPECT_EQ(At<std::uint16_t>(bytes, 22), 2u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 24), 44100u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 28), 44100u * 8);
    EXPECT_EQ(At<std::uint16_t>(bytes, 32), 8u);
    EXPECT_EQ(At<std::uint16_t>(bytes, 34), 32u);
    EXPECT_EQ(At<std::uint16_t>(bytes, 36), 0u);
    EXPECT_EQ(Tag(bytes, 38), "fact");
    EXPECT_EQ(At<std::uint32_t>(bytes, 42), 4u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 46), 1000u);
    EXPECT_EQ(Tag(bytes, 50), "data");
    EXPECT_EQ(At<std::uint32_t>(bytes, 54), 8000u);
    // Samples start at byte 58 and are interleaved, so the second float is channel 1 of frame 0.
    EXPECT_EQ(At<float>(bytes, 58 + 4), data->GetChannel(1).GetConstSamples()[0]);

    const auto loaded = CAudioData::LoadFile(path.c_str(), -1, nullptr, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(AudioDataEquals(*loaded, *data));
}

TEST(AudioDataSaveWav, MoreThanTwoChannelsUseTheExtensibleFormat)
{
    const CTempFolder folder;
    const std::string path = folder.File("six.wav");
    const auto data = MakeSeparate(6, 300, 48000);
    data->GetChannel(4).SetSilent(true);
    ASSERT_TRUE(CAudioData::SaveWav(path.c_str(), *data));
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(At<std::uint32_t>(bytes, 16), 40u);
    EXPECT_EQ(At<std::uint16_t>(bytes, 20), 0xFFFEu);
    EXPECT_EQ(At<std::uint16_t>(bytes, 36), 22u);
    EXPECT_EQ(At<std::uint16_t>(bytes, 38), 32u);
    // One speaker bit per channel: six channels set the low six bits, 0x3F.
    EXPECT_EQ(At<std::uint32_t>(bytes, 40), 0x3Fu);
    EXPECT_EQ(At<std::uint32_t>(bytes, 44), 3u);
    // The fmt body grows from 18 to 40 bytes, which moves the fact chunk from 38 to 12 + 8 + 40 =
    // 60.
    EXPECT_EQ(Tag(bytes, 60), "fact");
    const auto loaded = CAudioData::LoadFile(path.c_str(), -1, nullptr, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(AudioDataEquals(*loaded, *data));
}

TEST(AudioDataSaveWav, NoFramesWriteOnlyAHeaderAndReportFalse)
{
    const CTempFolder folder;
    const std::string path = folder.File("empty.wav");
    // False does not mean that no file exists: the 58 header bytes are still written, with a data
    // size of 0.
    EXPECT_FALSE(CAudioData::SaveWav(path.c_str(), *MakeSeparate(2, 0, 48000)));
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(At<std::uint32_t>(bytes, 54), 0u);
    EXPECT_FALSE(CAudioData::SaveWav(nullptr, *MakeSeparate(2, 10, 48000)));
    EXPECT_FALSE(CAudioData::SaveWav(folder.File("no/such/folder.wav").c_str(), *MakeSeparate(2, 10, 48000)));
    EXPECT_FALSE(CAudioData::SaveWav(folder.File("none.wav").c_str(), *MakeSeparate(0, 10, 48000)));
}

TEST(AudioDataSaveWav, DataBeyondFourGibibytesIsRefusedBeforeAnythingIsWritten)
{
    const CTempFolder folder;
    const std::string path = folder.File("huge.wav");
    CAudioData data;
    data.SetSampleRate(48000);
    data.SetChannelsCount(2);
    // 2^29 frames x 2 channels x 4 bytes = 2^32, one more than a 32-bit chunk size can hold.
    data.SetSamplesCount(std::uint64_t{1} << 29);
    EXPECT_FALSE(CAudioData::SaveWav(path.c_str(), data));
    EXPECT_FALSE(std::ifstream(path).good());
}
} // namespace
