// A VST 2 effect for the hosting tests, built into several modules that
// differ in their entry (see CMakeLists.txt). It logs every call with its
// thread and behaves as its configuration says.
#include "hosting/tests/probes/ProbeState.h"

#include "plugin/vst2/abi/ERect.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/abi/VstEvents.h"
#include "plugin/vst2/abi/VstSpeakerArrangement.h"
#include "plugin/vst2/abi/VstTimeInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

using namespace OrvikExt::VSTPlugin;
using namespace Orvik::Audio::VSTHost::Probes;

namespace
{
// One state for the whole module, not one for each effect: its effects share the configuration,
// the call log and the host pointer. It is built on first use, so a test can fetch and configure
// it before it calls the entry.
ProbeState& State()
{
    static ProbeState state;
    return state;
}

struct ProbeEffect
{
    AEffect effect{};
    float params[8] = {};
    int program = 0;
    int processCalls = 0;
    std::vector<std::vector<float>> delay;
    bool editorOpen = false;
    ERect rect{};
    // The events live in the effect and not on the stack of SendMidi, so their addresses stay
    // valid after the host call returns.
    VstMidiEvent midi[4]{};
    TVstEventsBlock<4> events{};
    std::vector<std::thread> hostThreads;
    std::atomic<bool> stopHostThread{false};
    // Set by effClose for host threads that outlive it; the last of them to
    // end frees the effect.
    std::atomic<bool> closed{false};
    // How many detached threads still use this effect; set by effClose before closed.
    std::atomic<int> lateThreads{0};
    std::thread flipThread;
    std::atomic<bool> stopFlipThread{false};
};

// Effects the host refused without closing them are freed at unload.
struct LiveEffects
{
    std::vector<ProbeEffect*> effects;
    // effClose takes an effect off the list before it is freed, so nothing is deleted twice here.
    ~LiveEffects()
    {
        for (ProbeEffect* effect : effects)
            delete effect;
    }
};

LiveEffects& Live()
{
    static LiveEffects live;
    return live;
}

ProbeEffect& Of(AEffect* effect)
{
    return *static_cast<ProbeEffect*>(effect->object);
}

// Sends up to four note-ons, one frame and one key apart: count 2 with delta 1 gives key 60 at
// frame 1 and key 61 at frame 2.
void SendMidi(AEffect* effect, int count, std::int32_t delta)
{
    ProbeEffect& self = Of(effect);
    // midi and events have room for four.
    count = std::min(count, 4);
    for (int i = 0; i < count; ++i)
    {
        self.midi[i] = VstMidiEvent{};
        self.midi[i].type = kVstMidiType;
        self.midi[i].byteSize = sizeof(VstMidiEvent);
        self.midi[i].deltaFrames = delta + i;
        self.midi[i].midiData[0] = char(0x90);
        self.midi[i].midiData[1] = char(60 + i);
        self.midi[i].midiData[2] = 100;
        self.events.events[i] = reinterpret_cast<VstEvent*>(&self.midi[i]);
    }
    self.events.numEvents = count;
    State().host(effect, audioMasterProcessEvents, 0, 0, self.events.AsEvents(), 0.0f);
}

// One round of host calls from a late thread: those that begin after the
// test released it must get the host's defaults.
void LateRound(AEffect* effect, AudioMasterCallback host)
{
    ProbeState& state = State();
    // Read before the host calls. Read after them, a round that began before the release could be
    // counted and its still valid answers taken for errors.
    const bool released = state.releaseLateThread.load();
    const bool defaults = host(effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f) == 44100 &&
                          host(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f) == 512;
    if (!released)
        return;
    // The wrong answer is counted before the round, so a test that waits for lateRounds also sees
    // the mismatches of the rounds it counted.
    if (!defaults)
        state.lateAnswersNotDefault.fetch_add(1);
    state.lateRounds.fetch_add(1);
}

// The effect's own thread: host calls as an editor and a changing
// configuration make them, until effClose stops it. It keeps its own copy of
// the host callback: every entry call writes the shared one. A thread that
// outlives effClose goes on until released, then frees the effect.
void RunHostThread(AEffect* effect, AudioMasterCallback host, std::int32_t params, ProbeEffect* self)
{
    ProbeState& state = State();
    // stopHostThread ends the loop when effClose joins the threads. When effClose detaches them it
    // stays false, and the loop ends through the count of late rounds.
    for (std::int32_t round = 0; !self->stopHostThread.load(); ++round)
    {
        // Three parameters give 0, 1, 2, 0 and so on; with none, index 0 is used and the division
        // by zero avoided.
        const std::int32_t index = params > 0 ? round % params : 0;
        host(effect, audioMasterBeginEdit, index, 0, nullptr, 0.0f);
        host(effect, audioMasterAutomate, index, 0, nullptr, 0.5f);
        host(effect, audioMasterEndEdit, index, 0, nullptr, 0.0f);
        host(effect, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
        // The width runs from 300 to 399, so successive requests differ.
        host(effect, audioMasterSizeWindow, 300 + round % 100, 200, nullptr, 0.0f);
        state.hostThreadRounds.fetch_add(1);
        if (!self->closed.load())
        {
            std::this_thread::yield();
            continue;
        }
        // After effClose the rounds go back to back.
        LateRound(effect, host);
        // The count is shared by all late threads, so it can pass the goal slightly: with two
        // threads and 50 wanted, one may finish round 51 while the other leaves at 50.
        if (state.lateRounds.load() >= state.lateRoundsWanted)
            break;
    }
    if (self->closed.load())
    {
        // fetch_sub returns the count before the subtraction, so exactly one thread sees 1 and
        // frees the effect. From here on the other threads must not touch self.
        if (self->lateThreads.fetch_sub(1) == 1)
            delete self;
        // Lowered after the delete and kept in the module's state, so once a test reads 0 the
        // effect has been freed.
        state.lateThreads.fetch_sub(1);
    }
}

// Each thread gets the callback and the parameter count by value, so later entry calls or changes
// of the record do not affect it.
void StartHostThread(AEffect* effect)
{
    ProbeState& state = State();
    for (int k = 0; k < state.config.hostThreads; ++k)
        Of(effect).hostThreads.emplace_back(RunHostThread, effect, state.host, state.config.numParams,
                                            &Of(effect));
}

// Flips a field of the effect record under the host until stopped, holding
// each value for about as long as a host takes between two reads of it.
void RunFlipThread(std::int32_t* field, std::int32_t from, std::int32_t to, const std::atomic<bool>* stop)
{
    // The field is a plain integer in the record the host reads, so the writes go through
    // atomic_ref.
    std::atomic_ref<std::int32_t> value(*field);
    auto hold = [&]
    {
        // The loads only pass time; sleeping would hold each value far longer.
        for (int k = 0; k < 16; ++k)
            static_cast<void>(stop->load());
    };
    // Each pass ends by storing from, so the field has its configured value again when the thread
    // stops. One counted flip is a change there and back.
    while (!stop->load())
    {
        value.store(to, std::memory_order_relaxed);
        hold();
        value.store(from, std::memory_order_relaxed);
        hold();
        State().inputFlips.fetch_add(1, std::memory_order_relaxed);
    }
}

void StopFlipThread(ProbeEffect& self)
{
    // No thread was started unless a flip was configured and effMainsChanged(1) arrived; joining
    // then would throw.
    if (!self.flipThread.joinable())
        return;
    self.stopFlipThread.store(true);
    self.flipThread.join();
}

void StopHostThreads(ProbeEffect& self)
{
    // The flag is set before the first join, so all the threads wind down together.
    self.stopHostThread.store(true);
    for (std::thread& thread : self.hostThreads)
        thread.join();
}

std::intptr_t CanDo(const char* text)
{
    const ProbeConfig& config = State().config;
    if (std::strcmp(text, "bypass") == 0)
        return config.canBypass ? 1 : 0;
    if (std::strcmp(text, "receiveVstTimeInfo") == 0 || std::strcmp(text, "receiveTimeInfo") == 0)
        return config.canReceiveTimeInfo ? 1 : 0;
    if (std::strcmp(text, "hasCockosExtensions") == 0)
        return config.displayExtension ? kVstDisplayExtensionAnswer : 0;
    // Any other question gets 0, also those the probe does not know.
    return 0;
}

// A plain number sets the parameter (as tenths, like the display shows it).
std::intptr_t ReadParameterText(ProbeEffect& self, std::int32_t index, const char* text)
{
    char* end = nullptr;
    double value = text ? std::strtod(text, &end) : 0.0;
    // Fails and changes nothing for null, for text that does not start with a number and for an
    // index outside 0 to 7. Text after the number is ignored: "5 dB" stores 0.5. The value is not
    // clamped, so "20" stores 2.0.
    if (!text || end == text || index < 0 || index >= 8)
        return 0;
    self.params[index] = float(value / 10.0);
    return 1;
}

// The display extension: effGetParamDisplay shows the value asked, and
// effString2Parameter writes the normalized value back as text.
std::intptr_t VendorSpecific(std::int32_t index, std::intptr_t value, void* ptr, float opt)
{
    // Here index carries the opcode asked for, value the parameter number and opt the normalized
    // value. The answers are computed from these alone, without touching params.
    const ProbeConfig& config = State().config;
    if (!config.displayExtension || !ptr)
        return 0;
    auto* text = static_cast<char*>(ptr);
    if (index == effGetParamDisplay)
    {
        // Value 2 with opt 0.25 gives "P2 is 2.5".
        std::snprintf(text, 64, "P%d is %.1f", int(value), double(opt) * 10.0);
        return kVstDisplayExtensionAnswer;
    }
    if (index == effString2Parameter)
    {
        char* end = nullptr;
        double read = std::strtod(text, &end);
        if (end == text)
            return 0;
        // The answer overwrites the text it was read from: "12.5" becomes "1.250000".
        std::snprintf(text, 64, "%.6f", read / 10.0);
        return kVstDisplayExtensionAnswer;
    }
    return 0;
}

std::intptr_t Dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                       void* ptr, float opt)
{
    ProbeState& state = State();
    // Logged before anything can throw, so the throwing opcode shows up in the log too.
    state.Record(opcode, index, value, opt);
    const ProbeConfig& config = state.config;
    // Thrown before the effect is touched. An effClose that throws therefore frees nothing, and
    // the effect stays on the live list until unload.
    if (opcode == config.throwingOpcode)
        throw std::runtime_error("probe dispatcher throws");
    ProbeEffect& self = Of(effect);
    switch (opcode)
    {
    case effOpen:
        // Asks for a window size while no editor is open and keeps the host's answer for the test.
        state.openSizeWindowAnswer = state.host(effect, audioMasterSizeWindow, 10, 20, nullptr, 0.0f);
        if (config.hostThread)
            StartHostThread(effect);
        return 0;
    case effClose:
        // The flip thread writes into the effect record, so it must end before the record can be
        // freed.
        StopFlipThread(self);
        --state.openEffects;
        // Off the list before anyone frees it, or the list's destructor would delete it a second
        // time.
        std::erase(Live().effects, &self);
        // Without a running thread nobody would be left to free the effect, so that case takes the
        // ordinary path below.
        if (config.hostCallsAfterClose && !self.hostThreads.empty())
        {
            // The threads are signalled, not joined: the last one frees the effect.
            const int threads = int(self.hostThreads.size());
            // Both counts are set before closed, because a thread starts to lower them as soon as
            // it sees that flag.
            state.lateThreads.fetch_add(threads);
            self.lateThreads.store(threads);
            // Destroying a std::thread that is still joinable ends the process, and the last
            // thread destroys this vector along with the effect.
            for (std::thread& thread : self.hostThreads)
                thread.detach();
            // The last use of self here: from now on a thread may free it at any moment.
            self.closed.store(true);
            return 0;
        }
        // The threads use both self and the record, so they are joined before the delete.
        StopHostThreads(self);
        delete &self;
        return 0;
    case effGetProgram:
        return self.program;
    case effSetProgram:
        self.program = int(value);
        // Changes the counts under the host in the middle of its call; 0 is a valid count, a
        // negative value leaves them alone.
        if (config.countsOnSetProgram >= 0)
        {
            effect->numParams = config.countsOnSetProgram;
            effect->numPrograms = config.countsOnSetProgram;
        }
        return 0;
    case effGetProgramName:
        std::strcpy(static_cast<char*>(ptr), "Probe program");
        return 0;
    case effGetProgramNameIndexed:
        std::snprintf(static_cast<char*>(ptr), 24, "Program %d", index);
        return 1;
    case effGetParamName:
        // The configured name is itself the format and receives an int: "P%d" with index 2 gives
        // "P2".
        std::snprintf(static_cast<char*>(ptr), 64, config.paramName.c_str(), index);
        return 0;
    case effGetParamLabel:
        // The label goes through "%s", so a percent sign in it is printed as it is.
        std::snprintf(static_cast<char*>(ptr), 64, "%s", config.paramLabel.c_str());
        return 0;
    case effGetParamDisplay:
        // This format receives a double: with "%.2f" a value of 0.5 shows as "5.00". An index
        // outside 0 to 7 shows zero.
        std::snprintf(static_cast<char*>(ptr), 64, config.paramDisplay.c_str(),
                      index >= 0 && index < 8 ? self.params[index] * 10.0 : 0.0);
        return 0;
    case effString2Parameter:
        return ReadParameterText(self, index, static_cast<const char*>(ptr));
    case effVendorSpecific:
        return VendorSpecific(index, value, ptr, opt);
    case effEditGetRect:
        // Answers 0 without writing the caller's pointer.
        if (!self.editorOpen && !config.rectBeforeOpen)
            return 0;
        // While the editor is closed, each question rebuilds the rectangle from the configuration.
        // While it is open, a size set by effEditOpen or effEditIdle is kept unless right is 0.
        if (!self.editorOpen || self.rect.right == 0)
            self.rect = ERect{std::int16_t(config.editorTop), std::int16_t(config.editorLeft),
                              std::int16_t(config.editorHeight), std::int16_t(config.editorWidth)};
        *static_cast<ERect**>(ptr) = &self.rect;
        return 1;
    case effEditOpen:
        state.editorParent = ptr;
        self.editorOpen = true;
        // Each opening starts from the configured size, so growth from an earlier session is
        // dropped.
        self.rect = ERect{std::int16_t(config.editorTop), std::int16_t(config.editorLeft),
                          std::int16_t(config.editorHeight), std::int16_t(config.editorWidth)};
        if (config.askSizeWindow)
            state.host(effect, audioMasterCanDo, 0, 0, const_cast<char*>("sizeWindow"), 0.0f);
        if (config.sizeWindowWidth != 0)
        {
            // Set before the host is told, so a host that asks for the rectangle from inside the
            // callback already gets the new size.
            self.rect =
                ERect{0, 0, std::int16_t(config.sizeWindowHeight), std::int16_t(config.sizeWindowWidth)};
            state.host(effect, audioMasterSizeWindow, config.sizeWindowWidth, config.sizeWindowHeight,
                       nullptr, 0.0f);
        }
        return 1;
    case effEditClose:
        self.editorOpen = false;
        return 0;
    case effGetEffectName:
        std::strcpy(static_cast<char*>(ptr), config.effectName.c_str());
        return 1;
    case effGetVendorString:
        std::strcpy(static_cast<char*>(ptr), "Probe maker");
        return 1;
    case effGetProductString:
        std::strcpy(static_cast<char*>(ptr), "Probe product");
        return 1;
    case effGetPlugCategory:
        return config.category;
    case effGetTailSize:
        return config.tailAnswer;
    case effCanDo:
        return CanDo(static_cast<const char*>(ptr));
    case effSetSpeakerArrangement:
    {
        // The input arrangement arrives as an address in value, the output arrangement in ptr.
        // Type and channel count are copied, so the test does not depend on the host's memory.
        auto* in = reinterpret_cast<const VstSpeakerArrangement*>(value);
        auto* out = static_cast<const VstSpeakerArrangement*>(ptr);
        state.inputArrangement[0] = in->type;
        state.inputArrangement[1] = in->numChannels;
        state.outputArrangement[0] = out->type;
        state.outputArrangement[1] = out->numChannels;
        return config.speakerAnswer;
    }
    case effProcessEvents:
        state.lastEventsCount = static_cast<const VstEvents*>(ptr)->numEvents;
        return 1;
    case effGetChunk:
        // The bytes are copied into the module's state, so the pointer handed out stays good until
        // the next effGetChunk. The chunk is the eight floats, 32 bytes.
        state.chunk.assign(reinterpret_cast<const std::uint8_t*>(self.params),
                           reinterpret_cast<const std::uint8_t*>(self.params) + sizeof self.params);
        *static_cast<void**>(ptr) = state.chunk.data();
        // Only the length reported changes; the buffer keeps its 32 bytes.
        if (config.chunkClaim >= 0)
            return std::intptr_t(config.chunkClaim);
        return std::intptr_t(state.chunk.size());
    case effSetChunk:
    {
        auto* bytes = static_cast<const std::uint8_t*>(ptr);
        // Every chunk is kept as received, whatever its length.
        state.received.emplace_back(bytes, bytes + value);
        // Only a chunk of exactly 32 bytes reaches the parameters; another length is still
        // answered with 1.
        if (std::size_t(value) == sizeof self.params)
            std::memcpy(self.params, ptr, sizeof self.params);
        return 1;
    }
    case effMainsChanged:
        // Changes the count inside the call that starts the effect, after the host may have read
        // it.
        if (value == 1 && config.numParamsWhenStarted >= 0)
            effect->numParams = config.numParamsWhenStarted;
        // Assigning to a joinable std::thread would end the process, so a second start keeps the
        // running one. Inputs win over delay when both are set. Stopping the effect does not stop
        // the flips; effClose does.
        if (value == 1 && config.flipInputsTo != 0 && !self.flipThread.joinable())
            self.flipThread = std::thread(RunFlipThread, &effect->numInputs, config.numInputs,
                                          config.flipInputsTo, &self.stopFlipThread);
        else if (value == 1 && config.flipDelayTo != 0 && !self.flipThread.joinable())
            self.flipThread = std::thread(RunFlipThread, &effect->initialDelay, config.initialDelay,
                                          config.flipDelayTo, &self.stopFlipThread);
        return 0;
    case effEditIdle:
        if (self.editorOpen && config.growOnIdle != 0)
        {
            // A 400 by 300 editor growing by 10 becomes 410 by 310. The host is not told and finds
            // out by asking for the rectangle.
            self.rect.right = std::int16_t(self.rect.right + config.growOnIdle);
            self.rect.bottom = std::int16_t(self.rect.bottom + config.growOnIdle);
        }
        // Independent of the editor: the events go out even while it is closed.
        if (config.midiOutOnIdle > 0)
            SendMidi(effect, config.midiOutOnIdle, 0);
        return 0;
    default:
        return 0;
    }
}

void Process(AEffect* effect, float** inputs, float** outputs, std::int32_t frames)
{
    ProbeState& state = State();
    const ProbeConfig& config = state.config;
    // The frame count goes into the call's value. Logging comes before the throw, so a throwing
    // block is recorded as well.
    if (config.logProcess)
        state.Record(kCallProcess, 0, frames);
    if (config.processThrows)
        throw std::runtime_error("probe process throws");
    ProbeEffect& self = Of(effect);
    // A thread of the effect's own may change the counts meanwhile.
    const std::int32_t numInputs = std::atomic_ref<std::int32_t>(effect->numInputs).load();
    // Each count is loaded once, so the whole block works with the same numbers even if the fields
    // change meanwhile.
    const std::int32_t numOutputs = std::atomic_ref<std::int32_t>(effect->numOutputs).load();
    // With two inputs and four outputs, outputs 0 and 1 carry the scaled input and outputs 2 and 3
    // are silent. Inputs beyond the outputs are ignored.
    for (int k = 0; k < numOutputs; ++k)
    {
        for (int s = 0; s < frames; ++s)
            outputs[k][s] = k < numInputs ? inputs[k][s] * config.gain : 0.0f;
    }
    if (config.askTimeInBlock)
    {
        auto* info =
            reinterpret_cast<const VstTimeInfo*>(state.host(effect, audioMasterGetTime, 0, 0, nullptr, 0));
        // When the host gives no time, only this flag changes; lastTimeInfo keeps the previous
        // copy.
        state.hadTimeInfo = info != nullptr;
        if (info)
            std::memcpy(state.lastTimeInfo, info, sizeof(VstTimeInfo));
    }
    if (config.midiOutInBlock > 0)
        SendMidi(effect, config.midiOutInBlock, 1);
    // Counted at the end of the block: with 3, the third call still runs with the old counts and
    // the fourth sees the new ones. The counter starts at 1 here, so -1 does not match.
    if (++self.processCalls == config.changeCountsAfter)
    {
        std::atomic_ref<std::int32_t>(effect->numInputs).store(config.changedNumInputs);
        std::atomic_ref<std::int32_t>(effect->numOutputs).store(config.changedNumOutputs);
    }
}

void SetParameter(AEffect* effect, std::int32_t index, float value)
{
    // Logged with the index as given, even when no slot exists for it and the value is dropped.
    State().Record(kCallSetParameter, index, 0, value);
    if (index >= 0 && index < 8)
        Of(effect).params[index] = value;
}

float GetParameter(AEffect* effect, std::int32_t index)
{
    State().Record(kCallGetParameter, index);
    return index >= 0 && index < 8 ? Of(effect).params[index] : 0.0f;
}

// Shared by the entries that return an effect; the others leave it unused, hence the attribute.
// The fields come from the configuration as they are, so a test can offer a wrong magic or no
// process function.
[[maybe_unused]] AEffect* CreateEffect(AudioMasterCallback host)
{
    ProbeState& state = State();
    state.host = host;
    state.Record(kCallEntry);
    // The effect does not exist yet, so these questions pass null for it. They show what the host
    // answers while the entry is still running.
    state.entryVersionAnswer = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    state.entryCurrentIdAnswer = host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f);
    state.entrySampleRateAnswer = host(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    state.entryBlockSizeAnswer = host(nullptr, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    state.entryTimeAnswer = host(nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f);
    const ProbeConfig& config = state.config;
    auto* self = new ProbeEffect;
    AEffect& effect = self->effect;
    effect.magic = config.magic;
    effect.dispatcher = &Dispatch;
    effect.setParameter = &SetParameter;
    effect.getParameter = &GetParameter;
    effect.processReplacing = config.hasProcessReplacing ? &Process : nullptr;
    effect.numInputs = config.numInputs;
    effect.numOutputs = config.numOutputs;
    effect.numParams = config.numParams;
    effect.numPrograms = config.numPrograms;
    effect.flags = config.flags;
    effect.uniqueID = config.uniqueID;
    effect.version = config.version;
    effect.initialDelay = config.initialDelay;
    // Of depends on this link, so it must be in place before the host can call any function of the
    // record.
    effect.object = self;
    ++state.openEffects;
    // Undone by effClose; an effect that is never closed stays listed and is freed at unload.
    Live().effects.push_back(self);
    return &effect;
}
} // namespace

// C linkage keeps the exported name plain, so a test can look it up as "ProbeGetState".
extern "C" __attribute__((visibility("default"))) ProbeState* ProbeGetState()
{
    return &State();
}

#if defined(PROBE_SHELL)
// A shell of three plug-ins: the entry asks which one is wanted.
namespace
{
// The position in the member list belongs to the module, not to an effect; each entry call starts
// it over.
int shellNext = 0;

std::intptr_t ShellDispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                            void* ptr, float opt)
{
    // This opcode and the next do not reach Dispatch, so they are logged here and throwingOpcode
    // has no effect on them.
    if (opcode == effGetPlugCategory)
    {
        State().Record(opcode);
        return kPlugCategShell;
    }
    if (opcode == effShellGetNextPlugin)
    {
        State().Record(opcode);
        const ProbeConfig& config = State().config;
        // With three members the first three calls name them and the fourth returns 0. shellNext
        // then stays at 3, so later calls return 0 too until the entry runs again. A negative
        // count skips this check.
        if (config.shellMembers >= 0 && shellNext >= config.shellMembers)
        {
            if (!config.shellRepeats)
                return 0;
            shellNext = 0;
        }
        std::snprintf(static_cast<char*>(ptr), 64, "Shell member %d", shellNext + 1);
        // The increment follows the use, so "Shell member 1" goes with 0x53680001 and "Shell
        // member 2" with the next id.
        return 0x53680001 + shellNext++;
    }
    return Dispatch(effect, opcode, index, value, ptr, opt);
}
} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(AudioMasterCallback host)
{
    AEffect* effect = CreateEffect(host);
    // CreateEffect has just asked the host for this id. Zero means that no member was chosen, and
    // the configured uniqueID stays.
    std::intptr_t wanted = State().entryCurrentIdAnswer;
    if (wanted != 0)
        effect->uniqueID = std::int32_t(wanted);
    // Replaces the dispatcher CreateEffect installed; other opcodes still end up there.
    effect->dispatcher = &ShellDispatch;
    shellNext = 0;
    return effect;
}
#elif defined(PROBE_MAIN_ONLY)
// The label gives the function the symbol name "main" while the source uses another, since C++
// reserves main for the program's own start. It has to stand on a declaration ahead of the
// definition.
extern "C" __attribute__((visibility("default"))) AEffect*
ProbeMainOnly(AudioMasterCallback host) __asm__("main");
AEffect* ProbeMainOnly(AudioMasterCallback host)
{
    return CreateEffect(host);
}
#elif defined(PROBE_NULL_ENTRY)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(AudioMasterCallback host)
{
    // Only the call is logged: no effect is made and the host pointer is not stored.
    State().Record(kCallEntry);
    (void)host;
    return nullptr;
}
#elif defined(PROBE_THROWING_ENTRY)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(AudioMasterCallback host)
{
    State().Record(kCallEntry);
    (void)host;
    // Thrown after the call is logged, so a test can tell that the entry was reached.
    throw std::runtime_error("probe entry throws");
}
#elif defined(PROBE_CRASHING_ENTRY)
// Dereferences null: never loaded by a test, only present in listed folders.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(AudioMasterCallback host)
{
    (void)host;
    volatile int* nowhere = nullptr;
    return reinterpret_cast<AEffect*>(std::intptr_t(*nowhere));
}
#elif defined(PROBE_NO_ENTRY)
#else
// The plain module, built when none of the PROBE_ macros is set; its behaviour comes from the
// configuration alone.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(AudioMasterCallback host)
{
    return CreateEffect(host);
}
#endif
