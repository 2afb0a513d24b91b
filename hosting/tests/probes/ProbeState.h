#pragma once

#include "plugin/vst2/abi/AEffect.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the probe modules share with the tests that load them: the effect's
// configuration, set before the entry runs, and the log of every call the
// module received, read through the exported function "ProbeGetState".
namespace Orvik::Audio::VSTHost::Probes
{
struct ProbeCall
{
    // A dispatcher opcode, or one of the kinds below.
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t value;
    float opt;
    std::thread::id thread;
};

inline constexpr std::int32_t kCallEntry = -100;
inline constexpr std::int32_t kCallProcess = -101;
inline constexpr std::int32_t kCallSetParameter = -102;
inline constexpr std::int32_t kCallGetParameter = -103;

struct ProbeConfig
{
    std::int32_t magic = OrvikExt::VSTPlugin::kEffectMagic;
    bool hasProcessReplacing = true;
    std::int32_t numInputs = 2;
    std::int32_t numOutputs = 2;
    std::int32_t numParams = 3;
    std::int32_t numPrograms = 2;
    std::int32_t flags = OrvikExt::VSTPlugin::effFlagsCanReplacing;
    std::int32_t uniqueID = 0x50726F62;
    std::int32_t version = 3;
    std::int32_t initialDelay = 0;
    std::int32_t category = 1;
    std::intptr_t tailAnswer = 0;
    std::string effectName = "Probe";
    bool canBypass = false;
    bool canReceiveTimeInfo = false;
    bool displayExtension = false;
    // Answer of effSetSpeakerArrangement.
    std::intptr_t speakerAnswer = 1;
    // Opcode whose dispatch throws; -1 for none.
    std::int32_t throwingOpcode = -1;
    bool processThrows = false;
    // After this many process calls the counts become those below; -1: never.
    int changeCountsAfter = -1;
    std::int32_t changedNumInputs = 2;
    std::int32_t changedNumOutputs = 2;
    // numParams becomes this at effMainsChanged(1); -1: never.
    std::int32_t numParamsWhenStarted = -1;
    // effGetChunk claims this many bytes for its small chunk; -1: its size.
    std::int64_t chunkClaim = -1;
    // Output: input times gain on shared channels, plus delaySamples of delay.
    float gain = 1.0f;
    // MIDI note-on events sent from inside processReplacing, and from effEditIdle.
    int midiOutInBlock = 0;
    int midiOutOnIdle = 0;
    // Asks audioMasterGetTime in every block and copies the record here.
    bool askTimeInBlock = false;
    // Process calls are logged (the benchmark measures without).
    bool logProcess = true;
    // From effOpen until effClose joins it, a thread of the effect's own
    // calls the host over and over: a gesture with automation on each
    // parameter in turn, audioMasterIOChanged and audioMasterSizeWindow.
    bool hostThread = false;
    // The threads of that kind the effect runs.
    int hostThreads = 1;
    // With hostThread: effClose only signals the threads, which go on
    // calling the host back to back with the record (kept until the last
    // ends) and asking its rate and block size, until lateRoundsWanted rounds
    // in all after the test set releaseLateThread; then they end.
    bool hostCallsAfterClose = false;
    // effSetProgram sets numParams and numPrograms to this; -1: never.
    std::int32_t countsOnSetProgram = -1;
    // From the first effMainsChanged(1) until effClose joins it, a thread
    // of the effect's own flips numInputs between numInputs and this; 0: none.
    std::int32_t flipInputsTo = 0;
    // The same for initialDelay, between initialDelay and this (without
    // flipInputsTo); 0: none.
    std::int32_t flipDelayTo = 0;
    // The editor (with effFlagsHasEditor in flags): effEditGetRect answers
    // editorWidth x editorHeight, before effEditOpen only with rectBeforeOpen.
    bool rectBeforeOpen = true;
    int editorWidth = 400;
    int editorHeight = 300;
    // The rectangle's left and top: right and bottom are the width and height.
    int editorLeft = 0;
    int editorTop = 0;
    // Inside effEditOpen: asks canDo "sizeWindow" and, when the width is not
    // 0, sends audioMasterSizeWindow with this size (which the rectangle
    // then answers).
    bool askSizeWindow = false;
    int sizeWindowWidth = 0;
    int sizeWindowHeight = 0;
    // Each effEditIdle grows the rectangle by this many pixels both ways.
    int growOnIdle = 0;
    // Parameter texts: effGetParamDisplay formats ten times the value with
    // paramDisplay, effGetParamLabel gives the label, effString2Parameter
    // reads a number as ten times the value; with displayExtension the
    // vendor-specific display ("P<index> is <ten times opt>") and reading
    // answer too, failing for text that is no number.
    std::string paramLabel = "dB";
    std::string paramDisplay = "%.2f";
    std::string paramName = "P%d";
    // The members the shell probe lists (-1: it never ends); with
    // shellRepeats it lists its first member again after the last.
    int shellMembers = 3;
    bool shellRepeats = false;
};

struct ProbeState
{
    std::mutex lock;
    ProbeConfig config;
    std::vector<ProbeCall> calls;
    // Answers the effect received from the host, by what it asked.
    std::intptr_t entryVersionAnswer = 0;
    std::intptr_t entryCurrentIdAnswer = 0;
    std::intptr_t entrySampleRateAnswer = 0;
    std::intptr_t entryBlockSizeAnswer = 0;
    std::intptr_t entryTimeAnswer = -1;
    std::intptr_t openSizeWindowAnswer = 0;
    OrvikExt::VSTPlugin::AudioMasterCallback host = nullptr;
    // The last block's time information, when askTimeInBlock is set.
    std::uint8_t lastTimeInfo[88] = {};
    bool hadTimeInfo = false;
    int openEffects = 0;
    // What the last effProcessEvents and effSetSpeakerArrangement carried.
    int lastEventsCount = 0;
    std::int32_t inputArrangement[2] = {0, 0};
    std::int32_t outputArrangement[2] = {0, 0};
    // The parent effEditOpen received.
    void* editorParent = nullptr;
    std::vector<std::uint8_t> chunk;
    std::vector<std::vector<std::uint8_t>> received;
    // The rounds of host calls the effects' own threads made.
    std::atomic<int> hostThreadRounds{0};
    // hostCallsAfterClose: threads still calling after effClose, the rounds
    // made after releaseLateThread, and the answers of those rounds that
    // were not the host's defaults (44100 and 512).
    std::atomic<int> lateThreads{0};
    std::atomic<bool> releaseLateThread{false};
    int lateRoundsWanted = 50;
    std::atomic<int> lateRounds{0};
    std::atomic<int> lateAnswersNotDefault{0};
    // flipInputsTo or flipDelayTo: the flips made.
    std::atomic<int> inputFlips{0};

    void Record(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, float opt = 0.0f)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back({opcode, index, value, opt, std::this_thread::get_id()});
    }
    int Count(std::int32_t opcode)
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (const ProbeCall& call : calls)
            n += call.opcode == opcode;
        return n;
    }
};

using ProbeGetStateProc = ProbeState* (*)();
} // namespace Orvik::Audio::VSTHost::Probes
