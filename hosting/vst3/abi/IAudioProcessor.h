/*
 * Declares the audio side of the plug-in interface: the processor and the plain structures passed
 * to it. A ProcessSetup fixes the mode, sample size, largest block and rate before processing
 * starts; each process call then receives a ProcessData that points to the bus buffers, parameter
 * changes, events and context. The plug-in is built separately and reads these structures by
 * offset, so field order and types must not change. The static assertions stop the build when the
 * layout shifts.
 */
#pragma once

#include "hosting/vst3/abi/IParameterChanges.h"
#include "hosting/vst3/abi/VST3Events.h"

#include <cstddef>

namespace OrvikExt::VST3
{
enum SymbolicSampleSizes : int32
{
    kSample32 = 0,
    kSample64 = 1
};
enum ProcessModes : int32
{
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2
};
inline constexpr uint32 kNoTail = 0;
// A marker, not a length: adding even one sample to it wraps to 0, so test for it before doing
// sums.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

namespace SpeakerArr
{
inline constexpr SpeakerArrangement kEmpty = 0;
// The same masks DefaultSpeakerArrangement gives for one and two channels.
inline constexpr SpeakerArrangement kMono = 0x80000;
inline constexpr SpeakerArrangement kStereo = 0x3;
} // namespace SpeakerArr

struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};
// The three integers end at 12; four bytes of padding bring the 8-byte sample rate to 16.
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4 &&
              offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);

struct AudioBusBuffers
{
    int32 numChannels;
    // One bit per channel, bit 0 for the first; a set bit marks that channel as silent.
    uint64 silenceFlags;
    // Both members share one pointer. The symbolicSampleSize of the call decides which is valid,
    // and reading the other would take samples of the wrong width.
    union
    {
        Sample32** channelBuffers32;
        double** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16);

struct FrameRate
{
    enum FrameRateFlags : uint32
    {
        kPullDownRate = 1,
        kDropRate = 2
    };
    uint32 framesPerSecond;
    uint32 flags;
};
static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4 && offsetof(FrameRate, flags) == 4);

struct Chord
{
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2);
static_assert(offsetof(Chord, rootNote) == 1 && offsetof(Chord, chordMask) == 2);

struct ProcessContext
{
    // The values are fixed bits of the binary interface and are not listed in numeric order. The
    // "Valid" bits say which fields may be read, while kPlaying, kCycleActive and kRecording
    // describe the transport itself.
    enum StatesAndFlags : uint32
    {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kContTimeValid = 1 << 17,
        kProjectTimeMusicValid = 1 << 9,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTempoValid = 1 << 10,
        kTimeSigValid = 1 << 13,
        kChordValid = 1 << 18,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15
    };

    // Optional fields count only with their bit set here: tempo needs kTempoValid, for example.
    // The sample rate and projectTimeSamples have no such bit.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};
// The last field ends at 108, and 8-byte alignment rounds the size up to 112.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(
    offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, projectTimeSamples) == 16 &&
    offsetof(ProcessContext, systemTime) == 24 && offsetof(ProcessContext, continousTimeSamples) == 32 &&
    offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, barPositionMusic) == 48 &&
    offsetof(ProcessContext, cycleStartMusic) == 56 && offsetof(ProcessContext, cycleEndMusic) == 64 &&
    offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
    offsetof(ProcessContext, timeSigDenominator) == 84 && offsetof(ProcessContext, chord) == 88 &&
    offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96 &&
    offsetof(ProcessContext, samplesToNextClock) == 104);

// The argument of one process call. The inputs and outputs pointers lead to arrays of numInputs
// and numOutputs buses, and numSamples must not exceed the maxSamplesPerBlock given at setup.
struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
// Five integers take 20 bytes and the pointers start at 24. Seven pointers then end at 80, which
// holds only where pointers have 8 bytes.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4 && offsetof(ProcessData, numSamples) == 8 &&
              offsetof(ProcessData, numInputs) == 12 && offsetof(ProcessData, numOutputs) == 16 &&
              offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, outputs) == 32 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 &&
              offsetof(ProcessData, inputEvents) == 56 && offsetof(ProcessData, outputEvents) == 64 &&
              offsetof(ProcessData, processContext) == 72);

class IAudioProcessor : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IAudioProcessor");
    // New methods must not be put between these, because a plug-in finds each one by its position
    // in the table.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

// An interface of its own, so the table of IAudioProcessor stays as it is; a host asks for it
// through queryInterface and must cope with plug-ins that lack it.
class IProcessContextRequirements : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IProcessContextRequirements");
    virtual uint32 getProcessContextRequirements() = 0;

protected:
    ~IProcessContextRequirements() = default;
};
} // namespace OrvikExt::VST3
