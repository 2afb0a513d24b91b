/*
 * Loads generated WAV files into a model's audio property, once through an action with a fixed
 * path and once through the file dialog. The number of frames serves as the mark of which file is
 * in the property, so each file that loads has its own length.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/CAudioFilePropertyLoader.h"

#include <cstdint>
#include <fstream>

namespace Orvik::AppEngine::Testing
{
namespace
{
using wl::headless::ScriptedDialogRunner;

// Writes the lowest bytes of the value, least significant first, as WAV files need. For 44100
// (0xAC44) in 2 bytes it writes 0x44, then 0xAC.
void Put(std::ofstream& file, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        file.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A 16-bit stereo PCM WAV of the frames at 44.1 kHz.
void WriteWav(const std::string& path, int frames)
{
    std::ofstream file(path, std::ios::binary);
    // Two channels of two bytes make 4 bytes a frame: 300 frames give 1200 bytes.
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames) * 4;
    file << "RIFF";
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header, then the samples. 300 frames give 1236.
    Put(file, 36 + dataSize, 4);
    file << "WAVEfmt ";
    Put(file, 16, 4);
    // Format 1 is PCM, followed by 2 channels, the rate, the bytes per second, the bytes per frame
    // and the bits per sample.
    Put(file, 1, 2);
    Put(file, 2, 2);
    Put(file, 44100, 4);
    Put(file, 44100 * 4, 4);
    Put(file, 4, 2);
    Put(file, 16, 2);
    file << "data";
    Put(file, dataSize, 4);
    for (int i = 0; i < frames * 2; ++i)
    {
        // The remainder keeps samples below 20000, inside the positive 16-bit range; sample 541
        // gives 20017 and wraps to 17.
        Put(file, static_cast<std::uint32_t>(i * 37 % 20000), 2);
    }
}

class AudioLoadTest : public AppActionTest
{
protected:
    void SetUp() override
    {
        AppActionTest::SetUp();
        const std::string loader = Runtime::TTypeIdentity<Audio::CAudioFilePropertyLoaderNoResample>::Id;
        ASSERT_TRUE(LoadModel(
            "<PROPERTY id='ir' load_file_types='*.wav;*.*' wav_file_loader='" + loader +
            "' ANY_file_loader='" + loader +
            "'/>"
            "<ACTION id='load' type='LoadObject' object_id='ir' file_path='ir.wav' root_path='" +
            files.Path() +
            "'/>"
            "<ACTION id='pick' type='DisplayObjectLoadDialog' object_id='ir' file_types='*.wav'/>"));
    }

    // The frames of the property's audio data; -1 without data.
    std::int64_t Frames()
    {
        const auto& value = Find<DataModel::ICaptureCustomProperty>("ir")->GetValue();
        const auto* audio = dynamic_cast<const Audio::CAudioDataPropertyValue*>(&value);
        return audio != nullptr && audio->GetAudioData() != nullptr
                   ? static_cast<std::int64_t>(audio->GetAudioData()->GetSamplesCount())
                   : -1;
    }
};

TEST_F(AudioLoadTest, WavReachesTheAudioPropertyThroughTheActionAndTheDialog)
{
    WriteWav(files.File("ir.wav"), 300);
    Run("load");
    EXPECT_EQ(Frames(), 300);
    EXPECT_EQ(Boxes("Load File Error"), 0);

    // This file lies outside the folders the model may read, yet it loads because the dialog chose
    // it.
    WriteWav(modelFolder.File("other.wav"), 120);
    Answer(ScriptedDialogRunner::Chosen(modelFolder.File("other.wav")));
    Run("pick");
    EXPECT_EQ(Frames(), 120);
}

TEST_F(AudioLoadTest, UnreadableFileLeavesThePropertyAsItWas)
{
    WriteWav(files.File("ir.wav"), 300);
    Run("load");
    // Keeps the "RIFF" start but has no valid chunks, so the loader has to fail on the content.
    WriteFile(files.File("ir.wav"), "RIFF not really");
    AnswerNextBox();
    Run("load");
    EXPECT_EQ(Boxes("Load File Error"), 1);
    EXPECT_EQ(Frames(), 300);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
