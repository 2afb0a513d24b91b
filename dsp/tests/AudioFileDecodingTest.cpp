/*
 * Runs audio files through CAudioData::LoadFile and, where both decoders matter, through
 * DecodeWithSndFile or DecodeWithFFmpeg directly. The tests write a known signal with an encoder,
 * sometimes alter the bytes on disk, load the result and compare its rate, length and samples with
 * the source. A file that cannot be used has to give null, without blocking, following playlists
 * or, for the damaged MP3, printing to stderr. ReadFile and WriteFile carry the bytes that are
 * altered, and LargestDifference measures how far the samples are off.
 */
#include "AudioDataSignals.h"
#include "AudioFileFixtures.h"

#include "dsp/AudioDataLimits.h"
#include "dsp/CAudioData.h"
#include "dsp/FFmpegDecoder.h"
#include "dsp/SndFileDecoder.h"

#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio;
using Orvik::Audio::Tests::EncodeWithFFmpeg;
using Orvik::Audio::Tests::MakeSeparate;
using Orvik::Audio::Tests::WriteWithSndFile;
using Orvik::TestSupport::CTempFolder;

// Largest difference between a channel of two audio data over frames
// [first, end).
float LargestDifference(const CAudioData& a, const CAudioData& b, int channel, std::int64_t end,
                        std::int64_t first = 0)
{
    // Each side is indexed with its own increment, so the layouts may differ. The range is not
    // checked against the lengths, so callers must keep end within both. An empty range gives 0.
    float largest = 0.0f;
    const DSP::IAudioStream& x = *a.GetChannels().GetAt(channel);
    const DSP::IAudioStream& y = *b.GetChannels().GetAt(channel);
    for (std::int64_t k = first; k < end; ++k)
    {
        largest = std::max(largest, std::fabs(x.GetConstSamples()[k * x.GetIncrement()] -
                                              y.GetConstSamples()[k * y.GetIncrement()]));
    }
    return largest;
}

struct SFixture
{
    const char* name;
    const char* file;
    // Encodes the audio to the path. A false result stops the test, so an encoder that fails is
    // not mistaken for a decoder that does.
    std::function<bool(const std::string&, const CAudioData&)> write;
    // Largest sample error, and frames the decoded length may differ by.
    float tolerance;
    std::int64_t frameSlack;
};

// Turns a libsndfile format into a writer for the table. The format is captured by value because
// the function returned outlives this call.
std::function<bool(const std::string&, const CAudioData&)> SndFile(int format)
{
    return [format](const std::string& path, const CAudioData& data)
    { return WriteWithSndFile(path, format, data); };
}

// The same for FFmpeg. Just the pointers are captured, so the names must outlive the writer; the
// table passes string literals.
std::function<bool(const std::string&, const CAudioData&)> FFmpeg(const char* muxer, const char* encoder)
{
    return [muxer, encoder](const std::string& path, const CAudioData& data)
    { return EncodeWithFFmpeg(path, muxer, encoder, data); };
}

TEST(AudioFileDecoding, EveryFormatLoadsBackWithItsChannelsRateAndValues)
{
    // Two steps of 16-bit audio, each 1/32768, which leaves room for rounding. The 1e-6 used for
    // 24-bit is about eight of its steps of 2^-23, and float must match exactly.
    const float pcm16 = 1.0f / 16384;
    const SFixture fixtures[] = {
        {"16-bit WAV", "pcm16.wav", SndFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16), pcm16, 0},
        {"24-bit WAV", "pcm24.wav", SndFile(SF_FORMAT_WAV | SF_FORMAT_PCM_24), 1e-6f, 0},
        {"float WAV", "float.wav", SndFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT), 0.0f, 0},
        {"upper-case extension", "LOUD.WAV", SndFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16), pcm16, 0},
        {"RF64", "big.wav", SndFile(SF_FORMAT_RF64 | SF_FORMAT_PCM_16), pcm16, 0},
        {"Wave64", "wide.wav", SndFile(SF_FORMAT_W64 | SF_FORMAT_PCM_24), 1e-6f, 0},
        {"FLAC", "lossless.flac", SndFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16), pcm16, 0},
        {"UTF-8 path", "Größe 音.flac", SndFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_24), 1e-6f, 0},
        {"path with a colon", "a:b.wav", SndFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16), pcm16, 0},
        {"MP3", "lossy.mp3", SndFile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III), 0.1f, 0},
        {"AIFF", "pcm.aiff", SndFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16), pcm16, 0},
        {"AIFF on a path with a colon", "c:d é.aif", SndFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_24), 1e-6f, 0},
        {"Ogg-FLAC", "ogg.flac", FFmpeg("ogg", "flac"), pcm16, 0},
        {"Ogg Vorbis", "lossy.ogg", SndFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS), 0.1f, 2048},
        {"AAC", "lossy.m4a", FFmpeg("ipod", "aac"), 0.1f, 1024},
    };
    const CTempFolder folder;
    // Half a second. The tone peaks at 0.5 + 0.1 = 0.6 on channel 1, so integer formats do not
    // clip it.
    const auto source = MakeSeparate(2, 22050, 44100);
    for (const SFixture& fixture : fixtures)
    {
        SCOPED_TRACE(fixture.name);
        const std::string path = folder.File(fixture.file);
        ASSERT_TRUE(fixture.write(path, *source));
        const auto loaded = CAudioData::LoadFile(path.c_str(), -1, nullptr, 1);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetSampleRate(), 44100.0);
        ASSERT_EQ(loaded->GetChannels().GetCount(), 2);
        const auto frames = static_cast<std::int64_t>(loaded->GetSamplesCount());
        EXPECT_LE(std::llabs(frames - 22050), fixture.frameSlack) << frames << " frames";
        // Stops at the shorter of the two lengths. For Ogg Vorbis, with a slack of 2048 and at
        // least 22050 frames decoded, frames 2048 to 20001 are compared; with no slack the whole
        // signal is.
        const std::int64_t common = std::min<std::int64_t>(frames, 22050);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(loaded->GetChannels().GetAt(c)->GetLength(), frames);
            // A lossy codec's first and last frames are compared with its own
            // delay and padding aside.
            EXPECT_LE(LargestDifference(*loaded, *source, c, common - fixture.frameSlack, fixture.frameSlack),
                      fixture.tolerance)
                << "channel " << c;
        }
    }
}

TEST(AudioFileDecoding, FilesThatAreNotPlainAudioFailCleanly)
{
    const CTempFolder folder;
    const auto source = MakeSeparate(1, 1000, 48000);
    // The playlists below name this file, and it is valid. A loader that followed them would
    // return audio, so null shows that they are not followed.
    ASSERT_TRUE(WriteWithSndFile(folder.File("real.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, *source));
    const struct
    {
        const char* name;
        const char* content;
    } files[] = {
        {"text.wav", "not a RIFF file at all"},
        {"text.flac", "fLaC but no more"},
        {"text.aiff", "FORM"},
        {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nreal.wav\n#EXT-X-ENDLIST\n"},
        {"list.aiff", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nreal.wav\n#EXT-X-ENDLIST\n"},
        {"list.ffconcat", "ffconcat version 1.0\nfile 'real.wav'\n"},
        {"list.ogg", "ffconcat version 1.0\nfile 'real.wav'\n"},
        {"empty.mp3", ""},
    };
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        const std::string path = folder.File(file.name);
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before LoadFile opens the path.
        std::ofstream(path, std::ios::binary) << file.content;
        EXPECT_EQ(CAudioData::LoadFile(path.c_str(), -1, nullptr, 1), nullptr);
    }
    EXPECT_EQ(CAudioData::LoadFile(folder.File("missing.wav").c_str(), -1, nullptr, 1), nullptr);
    EXPECT_EQ(CAudioData::LoadFile(folder.File("missing").c_str(), -1, nullptr, 1), nullptr);
    EXPECT_EQ(CAudioData::LoadFile(nullptr, -1, nullptr, 1), nullptr);
    for (const char* name : {"pipe.wav", "pipe.flac", "pipe.mp3"})
    {
        // Opening a FIFO for reading normally waits for a writer, and none is meant to come. The
        // loader has to refuse the path without getting stuck on it, for each of these extensions.
        const Orvik::TestSupport::CWatchedFifo pipe(folder.File(name));
        EXPECT_EQ(CAudioData::LoadFile(pipe.Path().c_str(), -1, nullptr, 1), nullptr) << name;
        EXPECT_FALSE(pipe.Blocked()) << name;
    }

    // SaveWav accepts a rate of 0, but loading must not: the header is well formed and the rate
    // alone makes the file unusable.
    auto unknownRate = MakeSeparate(1, 100, 0);
    ASSERT_TRUE(CAudioData::SaveWav(folder.File("zero-rate.wav").c_str(), *unknownRate));
    EXPECT_EQ(CAudioData::LoadFile(folder.File("zero-rate.wav").c_str(), -1, nullptr, 1), nullptr);
}

TEST(AudioFileDecoding, TheExtensionArgumentChoosesTheDecoderAndATargetRateResamples)
{
    const CTempFolder folder;
    const auto source = MakeSeparate(2, 4800, 48000);
    const std::string path = folder.File("noextension");
    ASSERT_TRUE(WriteWithSndFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, *source));
    // The path has no extension, so the argument supplies it, in either case of letters. With
    // nullptr there is no extension at all, and the file must still load.
    for (const char* extension : {".wav", ".WAV", static_cast<const char*>(nullptr)})
    {
        const auto loaded = CAudioData::LoadFile(path.c_str(), -1, extension, 1);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(AudioDataEquals(*loaded, *source));
    }
    const auto resampled = CAudioData::LoadFile(path.c_str(), 44100, ".wav", 0);
    ASSERT_NE(resampled, nullptr);
    EXPECT_EQ(resampled->GetSampleRate(), 44100.0);
    // 4800 frames x 44100 / 48000 = 4410, the same tenth of a second.
    EXPECT_EQ(resampled->GetSamplesCount(), 4410u);
}
std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces what the path held before, so tests can reuse one name. The stream is closed on return,
// ready for the next load.
void WriteFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(AudioFileDecoding, TheAIFFHeaderFrameCountSetsTheLengthWithinTheLimits)
{
    const CTempFolder folder;
    const auto source = MakeSeparate(2, 1000, 48000);
    const std::string path = folder.File("cut.aiff");
    ASSERT_TRUE(WriteWithSndFile(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, *source));
    std::vector<char> bytes = ReadFile(path);

    // The sound data ends 250 frames early (its last 1000 bytes become a
    // chunk of another kind) while the header still counts 1000 frames: the
    // count is capped by what the sound data holds.
    std::vector<char> cut = bytes;
    const auto sound = std::search(cut.begin(), cut.end(), "SSND", "SSND" + 4);
    ASSERT_NE(sound, cut.end());
    // AIFF stores numbers with the high byte first, so the bytes are placed by shifting: 750
    // becomes 00 00 02 EE.
    const auto setBigEndian = [](std::vector<char>::iterator at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            at[i] = static_cast<char>(value >> (24 - 8 * i));
        }
    };
    // The size follows the four-letter tag. It counts 8 bytes of offset and block size fields plus
    // 750 frames x 4 bytes, 3008 in all.
    setBigEndian(sound + 4, 8 + 750 * 4);
    // 250 frames x 4 bytes. This start meets the new end of the sound data only when SSND is the
    // last chunk in the file.
    const auto other = cut.end() - 1000;
    std::fill(other, cut.end(), 0);
    std::copy_n("APPL", 4, other);
    // A chunk size leaves out the chunk's own tag and size field, hence 1000 - 8 = 992.
    setBigEndian(other + 4, 1000 - 8);
    WriteFile(path, cut);
    const auto shorter = CAudioData::LoadFile(path.c_str(), -1, nullptr, 1);
    ASSERT_NE(shorter, nullptr);
    ASSERT_EQ(shorter->GetSamplesCount(), 750u);
    EXPECT_LE(LargestDifference(*shorter, *source, 1, 750), 1.0f / 16384);

    // A header frame count beyond what the sound data holds, within the
    // limits or beyond them, is not believed and not a reason to refuse the
    // file; a smaller one cuts the sound data.
    const auto comm = std::search(bytes.begin(), bytes.end(), "COMM", "COMM" + 4);
    ASSERT_NE(comm, bytes.end());
    const struct
    {
        std::uint32_t declared;
        std::uint64_t frames;
    } counts[] = {{0x7FFFFF00u, 1000}, {1u << 23, 1000}, {1001, 1000}, {900, 900}};
    for (const auto& count : counts)
    {
        SCOPED_TRACE(count.declared);
        std::vector<char> lying = bytes;
        // The frame count lies 10 bytes into COMM, after the tag (4), the size (4) and the channel
        // count (2). The position was found in the original bytes, so it is carried over to the
        // copy as a distance.
        setBigEndian(lying.begin() + (comm - bytes.begin()) + 10, count.declared);
        WriteFile(path, lying);
        const auto loaded = CAudioData::LoadFile(path.c_str(), -1, nullptr, 1);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetSamplesCount(), count.frames);
        EXPECT_LE(LargestDifference(*loaded, *source, 1, static_cast<std::int64_t>(count.frames)),
                  1.0f / 16384);
    }
}
TEST(AudioFileDecoding, ACutWAVFileGivesTheFramesItHolds)
{
    const CTempFolder folder;
    const auto source = MakeSeparate(2, 1000, 48000);
    const std::string path = folder.File("cut.wav");
    ASSERT_TRUE(WriteWithSndFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, *source));
    const std::vector<char> bytes = ReadFile(path);
    // Drops the last 100 frames, 4 bytes each, while the header still announces 1000. The loader
    // has to go by what is there.
    WriteFile(path, std::vector<char>(bytes.begin(), bytes.end() - 100 * 4));
    const auto cut = CAudioData::LoadFile(path.c_str(), -1, nullptr, 1);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetSamplesCount(), 900u);
    // The channel length must shrink with the sample count, or readers would run past the 900
    // frames.
    EXPECT_EQ(cut->GetChannels().GetAt(1)->GetLength(), 900);
    EXPECT_LE(LargestDifference(*cut, *source, 1, 900), 1.0f / 16384);
}

TEST(AudioFileDecoding, SamplesThatAreNotFiniteBecomeZeroOnBothRoads)
{
    const CTempFolder folder;
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 2.5f, -1.25f};
    const float expected[] = {0.0f, 0.0f, 0.0f, 2.5f, -1.25f};
    CAudioData source;
    source.SetSampleRate(48000);
    source.AllocateSeparateChannels(2, 5);
    for (int k = 0; k < 5; ++k)
    {
        source.GetChannel(0).samples[k] = values[k];
        // Channel 1 holds the values in reverse, so swapped channels or shifted frames would show:
        // frame 0 pairs NaN with -1.25.
        source.GetChannel(1).samples[k] = values[4 - k];
    }
    const std::string wav = folder.File("float.wav");
    const std::string aiff = folder.File("float.aiff");
    ASSERT_TRUE(WriteWithSndFile(wav, SF_FORMAT_WAV | SF_FORMAT_FLOAT, source));
    ASSERT_TRUE(WriteWithSndFile(aiff, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, source));
    // LoadFile picks the decoder itself, so the WAV is also given straight to FFmpeg to test the
    // same bytes on both.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<CAudioData>()> load;
    } roads[] = {
        {"WAV, libsndfile", [&] { return CAudioData::LoadFile(wav.c_str(), -1, nullptr, 1); }},
        {"WAV, FFmpeg", [&] { return DecodeWithFFmpeg(wav.c_str()); }},
        {"AIFF, FFmpeg", [&] { return CAudioData::LoadFile(aiff.c_str(), -1, nullptr, 1); }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.name);
        const auto loaded = road.load();
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetSamplesCount(), 5u);
        for (int k = 0; k < 5; ++k)
        {
            // Indexing samples directly by frame relies on the decoders giving each channel its
            // own buffer; an interleaved result would need the offset and increment.
            EXPECT_EQ(loaded->GetChannel(0).samples[k], expected[k]) << k;
            EXPECT_EQ(loaded->GetChannel(1).samples[k], expected[4 - k]) << k;
        }
    }
}

TEST(AudioFileDecoding, AFileWithAHeaderAndNoFrameIsRefusedOnBothRoads)
{
    const CTempFolder folder;
    const std::string path = folder.File("empty.wav");
    const auto empty = MakeSeparate(2, 0, 48000);
    // The result is ignored on purpose: with no frames SaveWav writes the header and returns
    // false. The next check makes sure that the file is there, so that the refusals are not just
    // due to a missing path.
    CAudioData::SaveWav(path.c_str(), *empty);
    ASSERT_TRUE(std::ifstream(path).good());
    EXPECT_EQ(CAudioData::LoadFile(path.c_str(), -1, nullptr, 1), nullptr);
    EXPECT_EQ(DecodeWithSndFile(path.c_str()), nullptr);
    EXPECT_EQ(DecodeWithFFmpeg(path.c_str()), nullptr);
}

TEST(AudioFileDecoding, ADamagedMP3DecodesWithoutWritingToStderrWhateverItsName)
{
    const CTempFolder folder;
    const auto source = MakeSeparate(2, 44100, 44100);
    const std::string path = folder.File("damaged.mp3");
    ASSERT_TRUE(WriteWithSndFile(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, *source));
    std::vector<char> bytes = ReadFile(path);
    // Damage of 1500 bytes starts at the middle. Above 4000 bytes the middle is at 2000 or later,
    // so at least 500 intact bytes follow for the decoder to find its way back.
    ASSERT_GT(bytes.size(), 4000u);
    // Garbage in the middle of the frames: decoders resynchronise after it.
    for (std::size_t k = bytes.size() / 2; k < bytes.size() / 2 + 1500; ++k)
    {
        // A fixed pattern of values from 0 to 250, so each run meets the same damage.
        bytes[k] = static_cast<char>(k * 7919 % 251);
    }
    // Named as a WAV, libsndfile would still take it for an MP3; a ".flac"
    // name leads to FFmpeg after libsndfile.
    const struct
    {
        const char* name;
        bool decoded;
    } files[] = {{"damaged.mp3", true}, {"named.wav", false}, {"named.flac", true}};
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        WriteFile(folder.File(file.name), bytes);
        // Capturing starts right before the load and ends right after it, so what is caught comes
        // from the decoding, including messages the libraries print themselves.
        testing::internal::CaptureStderr();
        const auto loaded = CAudioData::LoadFile(folder.File(file.name).c_str(), -1, nullptr, 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // The ".wav" name must give null although the content could be decoded, while the other
        // two names must load.
        ASSERT_EQ(loaded != nullptr, file.decoded);
        if (loaded != nullptr)
        {
            EXPECT_EQ(loaded->GetChannels().GetCount(), 2);
        }
    }
}

TEST(AudioFileDecoding, AFileWithMoreChannelsThanTheLimitIsRefusedOnBothRoads)
{
    const CTempFolder folder;
    // The limit itself must pass and one channel more must fail, which catches a bound that is off
    // by one in either direction.
    for (const int channels : {kMaxAudioChannels, kMaxAudioChannels + 1})
    {
        SCOPED_TRACE(channels);
        const std::string path = folder.File("wide.wav");
        ASSERT_TRUE(
            WriteWithSndFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, *MakeSeparate(channels, 100, 48000)));
        const bool within = channels <= kMaxAudioChannels;
        EXPECT_EQ(CAudioData::LoadFile(path.c_str(), -1, nullptr, 1) != nullptr, within);
        // FFmpeg is called directly because LoadFile on a ".wav" name does not show how this
        // decoder treats the limit.
        EXPECT_EQ(DecodeWithFFmpeg(path.c_str()) != nullptr, within);
    }
}
} // namespace
