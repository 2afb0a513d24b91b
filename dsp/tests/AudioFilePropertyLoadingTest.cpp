/*
 * Checks that an audio file loaded through the data model ends up as an audio value in a captured
 * property, and that a failed load leaves the old value alone. A test first calls Describe, which
 * registers the loaders and builds the dynamic object, then Load, which asks that object for its
 * file loader, and finally reads the result from the capture. The files are made from one stereo
 * source of 1000 frames and live in a temporary folder.
 */
#include "AudioDataSignals.h"
#include "AudioFileFixtures.h"

#include "dsp/AudioFileLoaders.h"
#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/CAudioFilePropertySaver.h"
#include "dsp/ISampleRate.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/IFileLoader.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CMTSharedMetadata.h"

#include "foundation/runtime/CDynamicObject.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::Audio;
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::Audio::Tests::MakeSeparate;
using Orvik::Runtime::TTypeIdentity;
using Orvik::TestSupport::CTempFolder;

// A custom property described with the audio-file loaders, loaded through
// the data model's file loader as the user interface does.
class AudioFilePropertyLoading : public testing::Test
{
protected:
    // Must run before Load, which uses the object built here without checking it.
    void Describe(bool resample)
    {
        CMTSharedMetadata metadata;
        RegisterAudioFileLoaders(metadata, resample);
        CCustomPropertyInfo info("IR", "", &metadata);
        capture.GetWritableInfo().CopyFrom(info);
        object.reset(CDynamicObjectBuilder().CreateDynamicObject(
            static_cast<ICaptureCustomProperty*>(&capture), false));
    }

    // False means either that the object offers no file loader or that the loader refused the
    // file.
    bool Load(const std::string& path)
    {
        auto* loader = static_cast<IFileLoader*>(object->GetInterface(TTypeIdentity<IFileLoader>::Id));
        return loader != nullptr && loader->Load(path.c_str());
    }

    // Looks the value up afresh at each call, and gives null when the property holds another kind
    // of value.
    const CAudioDataPropertyValue* Value()
    {
        return static_cast<const CAudioDataPropertyValue*>(
            capture.GetValue().GetInterface(TTypeIdentity<CAudioDataPropertyValue>::Id));
    }

    const CTempFolder folder;
    const std::unique_ptr<CAudioData> source = MakeSeparate(2, 1000, 44100);
    CCaptureCustomProperty capture;
    // Declared after the capture it is built on, so it is destroyed first.
    std::unique_ptr<Orvik::Runtime::CDynamicObject> object;
};

TEST_F(AudioFilePropertyLoading, TheLoaderIsChosenByExtensionInAnyCase)
{
    Describe(false);
    struct SCase
    {
        const char* file;
        int format;
    };
    // The format is what is really written, whatever the name says: the .irfile case holds plain
    // WAV data.
    const SCase cases[] = {
        {"ir.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},    {"IR.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"ir.Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24}, {"ir.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {"ir.aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},   {"ir.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
        {"ir.irfile", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = folder.File(c.file);
        ASSERT_TRUE(Tests::WriteWithSndFile(path, c.format, *source));
        // Starts each case from a value without audio, so that the audio of the case before cannot
        // satisfy the checks.
        capture.SetValue(CAudioDataPropertyValue());
        ASSERT_TRUE(Load(path));
        const CAudioDataPropertyValue* value = Value();
        ASSERT_NE(value, nullptr);
        ASSERT_NE(value->GetAudioData(), nullptr);
        EXPECT_EQ(value->GetAudioData()->GetSampleRate(), 44100.0);
        EXPECT_EQ(value->GetAudioData()->GetSamplesCount(), 1000u);
        EXPECT_EQ(value->GetAudioData()->GetChannels().GetCount(), 2);
        // The flag given to Describe comes back on the loaded value: false here, true in the next
        // test.
        EXPECT_FALSE(value->GetAutoResample());
    }
}

TEST_F(AudioFilePropertyLoading, AFloatWavReadsBackEqualAndFollowsTheRateWhenAsked)
{
    Describe(true);
    const std::string path = folder.File("saved.wav");
    ASSERT_TRUE(CAudioData::SaveWav(path.c_str(), *source));
    ASSERT_TRUE(Load(path));
    const CAudioDataPropertyValue* value = Value();
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->GetAudioData(), nullptr);
    EXPECT_TRUE(AudioDataEquals(*value->GetAudioData(), *source));
    EXPECT_TRUE(value->GetAutoResample());
    // With resampling asked for, the value also offers the sample rate interface.
    EXPECT_NE(capture.GetValue().GetInterface(TTypeIdentity<DSP::ISampleRate>::Id), nullptr);

    // Saved again through the saver, the file reads back equal.
    const std::string copy = folder.File("copy.wav");
    ASSERT_TRUE(CAudioFilePropertySaver().Save(capture.GetValue(), copy.c_str()));
    const auto reloaded = CAudioData::LoadFile(copy.c_str(), -1, nullptr, 1);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(AudioDataEquals(*reloaded, *source));
    // The target already holds good audio from the save above, so only the result tells that
    // nothing was saved.
    EXPECT_FALSE(CAudioFilePropertySaver().Save(CAudioDataPropertyValue(), copy.c_str()))
        << "no audio data, nothing saved";
}

TEST_F(AudioFilePropertyLoading, AFileThatIsNoAudioLeavesTheValue)
{
    Describe(false);
    const std::string good = folder.File("good.wav");
    ASSERT_TRUE(CAudioData::SaveWav(good.c_str(), *source));
    ASSERT_TRUE(Load(good));
    const std::string bad = folder.File("bad.wav");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it. The .wav name gets it as far as a loader, and the content makes it fail.
    std::ofstream(bad) << "RIFF, but not really";
    EXPECT_FALSE(Load(bad));
    // This file was never written, so here the failure comes from the path.
    EXPECT_FALSE(Load(folder.File("missing.mp3")));
    // After both failures the value must still be the audio of good.wav.
    ASSERT_NE(Value(), nullptr);
    ASSERT_NE(Value()->GetAudioData(), nullptr);
    EXPECT_TRUE(AudioDataEquals(*Value()->GetAudioData(), *source));
}
} // namespace
