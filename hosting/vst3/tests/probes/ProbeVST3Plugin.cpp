// A VST 3 plug-in for the host's tests, over the host's own declarations:
// configured through the shared probe state, it logs its calls and threads.
#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/TVST3Ptr.h"
#include "hosting/vst3/abi/IAudioProcessor.h"
#include "hosting/vst3/abi/IComponent.h"
#include "hosting/vst3/abi/IConnectionPoint.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/abi/IHostApplication.h"
#include "hosting/vst3/abi/IPlugFrame.h"
#include "hosting/vst3/abi/IPluginFactory.h"
#include "hosting/vst3/abi/IRunLoop.h"
#include "hosting/vst3/abi/IUnitInfo.h"
#include "hosting/vst3/tests/probes/ProbeVST3Ids.h"
#include "hosting/vst3/tests/probes/ProbeVST3State.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace OrvikExt::VST3;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Probes;

namespace
{
// The state is shared with the test and its fields are guarded by its lock. Code here calls Log
// while not holding that lock; process, which does hold it, appends to the calls itself.
ProbeState& State()
{
    return *ProbeVST3GetState();
}

// Returns a copy, taken under the lock. Views, objects and factories keep such a copy from their
// construction, so a later change by the test reaches those created afterwards, not the existing
// ones.
ProbeConfig Config()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().config;
}

// Writes at most 127 characters and the terminating zero, so the target needs room for 128. Each
// byte is widened by itself, which suits ASCII text.
void CopyText(char16* target, const char* text)
{
    int k = 0;
    for (; text[k] && k < 127; ++k)
        target[k] = char16(text[k]);
    target[k] = 0;
}

struct ProbeParameter
{
    ParamID id;
    const char* title;
    int32 stepCount;
    int32 flags;
};

// The order here is the index order of getParameterInfo. With three programs, a bypass and two
// extra parameters the ids run 300, 100, 200, 1000, 1001.
std::vector<ProbeParameter> Parameters(const ProbeConfig& config)
{
    std::vector<ProbeParameter> parameters;
    // A step count is one less than the number of values, so three programs give 2. With
    // programChangeStepsZero the list claims 0, the count of a continuous parameter, while the
    // program list still has its real length.
    if (config.programs > 0)
        parameters.push_back({kProgramID, "Program", config.programChangeStepsZero ? 0 : config.programs - 1,
                              ParameterInfo::kIsProgramChange | ParameterInfo::kIsList});
    parameters.push_back({kGainID, "Gain", 0, ParameterInfo::kCanAutomate});
    if (config.bypassParameter)
        parameters.push_back(
            {kBypassID, "Bypass", 1, ParameterInfo::kIsBypass | ParameterInfo::kCanAutomate});
    // Two extras are needed for both ids that getMidiControllerAssignment hands out, 1000 and
    // 1001, to exist as parameters.
    for (int k = 0; k < config.extraParameters; ++k)
        parameters.push_back({ParamID(kMappedID + k), "Extra", 0, ParameterInfo::kCanAutomate});
    return parameters;
}

// A descriptor handler on an eventfd of its own, and a timer.
class ProbeFdHandler : public TVST3Object<Linux::IEventHandler>
{
public:
    // Non-blocking, so that the read in onFDIsSet returns at once even when the counter is zero.
    ProbeFdHandler() : fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    void onFDIsSet(int readable) override
    {
        std::uint64_t value = 0;
        // Reading resets the eventfd's counter, which ends its readable state. Without it a loop
        // that polls the descriptor would find it ready again on each round.
        [[maybe_unused]] ssize_t got = read(readable, &value, sizeof value);
        std::lock_guard<std::mutex> guard(State().lock);
        ++State().view.fdCalls;
        State().view.handlerThread = std::this_thread::get_id();
    }
    // Public because the view hands it to the run loop and publishes it in the shared state.
    const int fd;

protected:
    // The descriptor closes with the last reference to the handler, so it stays valid for as long
    // as someone holds the object.
    ~ProbeFdHandler() override { close(fd); }
};

// Writes the same handlerThread field as the descriptor handler, so that field names the thread of
// whichever ran last.
class ProbeTimer : public TVST3Object<Linux::ITimerHandler>
{
public:
    void onTimer() override
    {
        std::lock_guard<std::mutex> guard(State().lock);
        ++State().view.timerCalls;
        State().view.handlerThread = std::this_thread::get_id();
    }
};

// An editor view that registers handlers and timers while attached.
class ProbeView : public TVST3Object<IPlugView>
{
public:
    // The pointer left in the shared state holds no reference; it is good for as long as the host
    // keeps the view alive.
    ProbeView() : m_config(Config())
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().view.view = static_cast<IPlugView*>(this);
    }

    tresult isPlatformTypeSupported(FIDString type) override
    {
        return !m_config.viewWithoutX11 && type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0
                   ? kResultOk
                   : kResultFalse;
    }
    tresult attached(void* parent, FIDString) override
    {
        // The parent window is logged as a number. An X11 window id has 32 bits at most, which a
        // double holds exactly.
        State().Log("attached", double(reinterpret_cast<std::uintptr_t>(parent)));
        if (m_config.viewAttachFails)
            return kResultFalse;
        // The run loop comes from the frame, so setFrame has to be called before attached. Without
        // a frame, or with one that has no run loop, attaching fails before anything is
        // registered.
        if (!m_frame || m_frame->queryInterface(Linux::IRunLoop::iid.Data(), m_runLoop.Out()) != kResultOk)
            return kInvalidArgument;
        // Collects the host's answers in order of registration, handlers before timers: two
        // handlers and one timer give three entries, the timer's last. They stay local until the
        // end, so that the state's lock is not held during calls into the host.
        std::vector<std::int32_t> answers;
        for (int k = 0; k < m_config.viewHandlers; ++k)
        {
            m_handlers.push_back(TVST3Ptr<ProbeFdHandler>::Adopt(new ProbeFdHandler));
            answers.push_back(
                m_runLoop->registerEventHandler(m_handlers.back().Get(), m_handlers.back()->fd));
        }
        for (int k = 0; k < m_config.viewTimers; ++k)
        {
            m_timers.push_back(TVST3Ptr<ProbeTimer>::Adopt(new ProbeTimer));
            answers.push_back(m_runLoop->registerTimer(m_timers.back().Get(), 50));
        }
        std::lock_guard<std::mutex> guard(State().lock);
        State().view.registered = answers;
        // Publishes the first handler's descriptor, through which a test can make the run loop
        // fire; -1 says that there is none.
        State().view.eventFd = m_handlers.empty() ? -1 : m_handlers.front()->fd;
        return kResultOk;
    }
    tresult removed() override
    {
        State().Log("removed");
        // With viewForgetsToUnregister the run loop is left with its registrations, for the host
        // to deal with. In either case the handlers and timers themselves stay in their vectors
        // until the view is destroyed.
        if (m_runLoop && !m_config.viewForgetsToUnregister)
        {
            for (auto& handler : m_handlers)
                m_runLoop->unregisterEventHandler(handler.Get());
            for (auto& timer : m_timers)
                m_runLoop->unregisterTimer(timer.Get());
        }
        // Comes after the unregistering, which goes through this pointer.
        m_runLoop.Reset();
        return kResultOk;
    }
    tresult onWheel(float) override { return kResultFalse; }
    tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult getSize(ViewRect* size) override
    {
        // The rectangle does not start at the origin, so a host has to take right minus left as
        // the width: a view 400 wide answers left 10 and right 410.
        if (!size)
            return kInvalidArgument;
        *size = {10, 20, 10 + m_config.viewWidth, 20 + m_config.viewHeight};
        return kResultOk;
    }
    tresult onSize(ViewRect* size) override
    {
        State().Log("onSize", size ? double(size->right) - size->left : -1);
        // Never content with its size: asks for one a pixel wider.
        if (size && m_frame && m_sizePings != 0)
        {
            // A positive count is lowered before the host is asked, since resizeView may call
            // onSize again from within: with 2 pings a width of 400 asks for 401, then 402, and
            // the third onSize asks for nothing. A negative count is not lowered and keeps asking
            // without end.
            if (m_sizePings > 0)
                --m_sizePings;
            ViewRect wider = *size;
            ++wider.right;
            m_frame->resizeView(this, &wider);
        }
        return kResultOk;
    }
    tresult onFocus(TBool) override { return kResultOk; }
    tresult setFrame(IPlugFrame* frame) override
    {
        // The frame is kept as a plain pointer without a reference, so the host has to clear it
        // with a null call before the frame goes away.
        State().Log(frame ? "setFrame" : "setFrame:null");
        m_frame = frame;
        std::lock_guard<std::mutex> guard(State().lock);
        State().view.frame = frame;
        return kResultOk;
    }
    tresult canResize() override { return kResultOk; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultOk; }

private:
    // Has to stay declared before m_sizePings, whose initializer reads it.
    const ProbeConfig m_config;
    IPlugFrame* m_frame = nullptr;
    int m_sizePings = m_config.viewSizePings;
    // Held from a successful attached until removed.
    TVST3Ptr<Linux::IRunLoop> m_runLoop;
    std::vector<TVST3Ptr<ProbeFdHandler>> m_handlers;
    std::vector<TVST3Ptr<ProbeTimer>> m_timers;
};

// The component, the controller or both: one class, the role decides what
// its queryInterface answers.
class ProbeObject : public TVST3Object<IComponent, IAudioProcessor, IConnectionPoint, IEditController,
                                       IEditController2, IUnitInfo, IMidiMapping>
{
public:
    enum Role
    {
        kComponent,
        kController
    };

    // The parameters are built from the configuration, which relies on m_config being declared
    // before m_parameters. The live object count raised here is lowered by the destructor, so a
    // test can tell whether the host released everything.
    explicit ProbeObject(Role role) : m_role(role), m_config(Config()), m_parameters(Parameters(m_config))
    {
        std::lock_guard<std::mutex> guard(State().lock);
        ++State().liveObjects;
        // Side 0 holds the inputs, side 1 the outputs. A side-chain comes after the ordinary
        // inputs: with one audio input it is the bus at index 1.
        int buses[2] = {m_config.audioInputs + (m_config.sideChainInput ? 1 : 0), m_config.audioOutputs};
        for (int side = 0; side < 2; ++side)
        {
            for (int k = 0; k < buses[side]; ++k)
                m_arrangements[side].push_back(m_config.channels == 1 ? SpeakerArr::kMono
                                                                      : SpeakerArr::kStereo);
        }
        for (const ProbeParameter& parameter : m_parameters)
            m_values[parameter.id] = 0.0;
    }

    // Filters by role before the base class answers, since the class implements every interface
    // whichever role it plays. A component also answers for the controller interfaces when the
    // configuration is kSelfController; IConnectionPoint passes the filter in both roles.
    tresult queryInterface(const char* interfaceId, void** obj) override
    {
        if (!obj || !interfaceId)
            return kInvalidArgument;
        const TUID wanted = ReadTUID(interfaceId);
        const bool self = m_config.controller == ProbeConfig::kSelfController;
        const bool controller = m_role == kController || self;
        const bool component = m_role == kComponent;
        if ((wanted == IComponent::iid || wanted == IAudioProcessor::iid) && !component)
            return Refuse(obj);
        if ((wanted == IEditController::iid || wanted == IEditController2::iid || wanted == IUnitInfo::iid) &&
            !controller)
            return Refuse(obj);
        if (wanted == IMidiMapping::iid && !(controller && m_config.midiMapping))
            return Refuse(obj);
        // Reports success but hands out the IComponent pointer in place of the processor's. The
        // reference is counted as for an honest answer, so the host still owes a release.
        if (wanted == IAudioProcessor::iid && m_config.lyingQueryInterface)
        {
            addRef();
            *obj = static_cast<IComponent*>(this);
            return kResultOk;
        }
        return TVST3Object::queryInterface(interfaceId, obj);
    }

    // IPluginBase (of both the component and the controller).
    tresult initialize(FUnknown* context) override
    {
        Log("initialize");
        // The failure strikes the component alone and comes after the log entry, so a test sees
        // that the call was made. The host pointer stays empty in this case.
        if (m_config.failInitialize && m_role == kComponent)
            return kResultFalse;
        if (context)
            context->queryInterface(IHostApplication::iid.Data(), m_host.Out());
        // A context that is null or is no IHostApplication is accepted: the object then works
        // without a host and connect sends no message.
        if (m_host)
        {
            String128 name{};
            m_host->getName(name);
            m_hostName.clear();
            // Stops at 128 characters even without a terminator and narrows each one, which keeps
            // ASCII names intact.
            for (int k = 0; k < 128 && name[k]; ++k)
                m_hostName += char(name[k]);
            Log(("host:" + m_hostName).c_str());
        }
        return kResultOk;
    }
    tresult terminate() override
    {
        Log("terminate");
        m_host.Reset();
        return kResultOk;
    }

    // IComponent
    tresult getControllerClassId(char classId[16]) override
    {
        // Goes with createInstance and countClasses, which offer the controller class under the
        // same condition. For any other setting the host has to query the component itself or do
        // without a controller.
        if (m_config.controller != ProbeConfig::kSeparateController)
            return kResultFalse;
        std::memcpy(classId, kProbeControllerClass.bytes, 16);
        return kResultOk;
    }
    tresult setIoMode(IoMode) override { return kResultOk; }
    int32 getBusCount(MediaType type, BusDirection dir) override
    {
        // The override answers for every media type and direction alike. getBusInfo still checks
        // against the real buses, so a count of 5 over one input makes indices 1 to 4 fail there.
        if (m_config.busCount >= 0)
            return m_config.busCount;
        if (type == kEvent)
            return dir == kInput ? m_config.eventInputs : m_config.eventOutputs;
        return int32(m_arrangements[dir == kInput ? 0 : 1].size());
    }
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override
    {
        if (type != kAudio || index < 0 || index >= int32(m_arrangements[dir == kInput ? 0 : 1].size()))
            return kInvalidArgument;
        bus = BusInfo{};
        bus.mediaType = type;
        bus.direction = dir;
        // An arrangement has one bit per speaker, so counting the bits gives the channels: stereo
        // has two bits set and gives 2. A busChannels of zero or more replaces this and may then
        // disagree with getBusArrangement.
        bus.channelCount = m_config.busChannels >= 0
                               ? m_config.busChannels
                               : std::popcount(m_arrangements[dir == kInput ? 0 : 1][std::size_t(index)]);
        // With one audio input, index 0 is the main bus and index 1 the side-chain, an auxiliary
        // bus that is not active by default: the host has to activate it.
        const bool side = dir == kInput && index >= m_config.audioInputs;
        CopyText(bus.name, side ? "Side" : dir == kInput ? "In" : "Out");
        bus.busType = side ? kAux : kMain;
        bus.flags = side ? 0 : kDefaultActive;
        return kResultOk;
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(MediaType, BusDirection dir, int32 index, TBool state) override
    {
        // Packs the bus and its state into one logged number: bus 1 switched on gives 3, switched
        // off gives 2. This relies on the state being 0 or 1.
        Log(dir == kInput ? "activateBus:in" : "activateBus:out", index * 2 + state);
        return kResultOk;
    }
    tresult setActive(TBool state) override
    {
        Log(state ? "setActive:1" : "setActive:0");
        return kResultOk;
    }
    tresult setState(IBStream* state) override
    {
        return ReadState(state, m_role == kComponent ? "setState" : "setState:controller", true);
    }
    tresult getState(IBStream* state) override
    {
        // Copied under the lock and written after it is released, so that the host's stream does
        // not run while the state is locked.
        std::vector<unsigned char> bytes;
        {
            std::lock_guard<std::mutex> guard(State().lock);
            bytes = m_role == kComponent ? State().componentState : State().controllerState;
        }
        Log(m_role == kComponent ? "getState" : "getState:controller");
        return state->write(bytes.data(), int32(bytes.size()), nullptr);
    }

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                               int32 numOuts) override
    {
        // The number of buses is fixed at construction; a host can change their speakers but not
        // add or drop a bus.
        if (numIns != int32(m_arrangements[0].size()) || numOuts != int32(m_arrangements[1].size()))
            return kResultFalse;
        // One index runs over both lists: with one input, k = 1 reads outputs[0]. All entries are
        // checked before the first is stored, so a refusal leaves the former arrangements whole.
        for (int32 k = 0; k < numIns + numOuts; ++k)
        {
            SpeakerArrangement arrangement = k < numIns ? inputs[k] : outputs[k - numIns];
            if (std::popcount(arrangement) > m_config.maxChannels)
                return kResultFalse;
        }
        m_arrangements[0].assign(inputs, inputs + numIns);
        m_arrangements[1].assign(outputs, outputs + numOuts);
        return kResultOk;
    }
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override
    {
        const auto& side = m_arrangements[dir == kInput ? 0 : 1];
        if (index < 0 || index >= int32(side.size()))
            return kInvalidArgument;
        arr = side[std::size_t(index)];
        return kResultOk;
    }
    // CopyThrough works on the 32-bit buffers, so no other sample size is offered.
    tresult canProcessSampleSize(int32 size) override { return size == kSample32 ? kResultOk : kResultFalse; }
    // Read live, so that a test can raise it while the plug-in runs.
    uint32 getLatencySamples() override { return State().config.latency; }
    tresult setupProcessing(ProcessSetup& setup) override
    {
        Log("setupProcessing", setup.maxSamplesPerBlock);
        return kResultOk;
    }
    tresult setProcessing(TBool state) override
    {
        Log(state ? "setProcessing:1" : "setProcessing:0");
        return kResultOk;
    }
    tresult process(ProcessData& data) override
    {
        // The exception leaves through the interface call, into the host.
        if (m_config.throwInProcess)
            throw std::runtime_error("probe process");
        // This path takes no lock and records nothing, as it reads the object's own copy of the
        // configuration.
        if (!m_config.recordProcess)
            return CopyThrough(data);
        // Held for the whole recorded call, including the reads from the host's lists and the
        // copying of the audio. A test that holds the lock makes the processing wait.
        std::lock_guard<std::mutex> guard(State().lock);
        ProbeState& state = State();
        // Counts from zero and is stored with each point and event, so a test can tell in which
        // block they arrived.
        const int call = state.processCalls++;
        state.calls.push_back({"process", std::this_thread::get_id(), double(data.numSamples), 0});
        // A missing context is recorded as 0 so that each recorded call adds one entry and the
        // list stays in step with the calls.
        state.contextStates.push_back(data.processContext ? data.processContext->state : 0);
        if (IParameterChanges* changes = data.inputParameterChanges)
        {
            for (int32 q = 0; q < changes->getParameterCount(); ++q)
            {
                IParamValueQueue* queue = changes->getParameterData(q);
                // A null queue ends this loop at once and the next parameter is tried.
                for (int32 p = 0; queue && p < queue->getPointCount(); ++p)
                {
                    int32 offset = 0;
                    ParamValue value = 0.0;
                    queue->getPoint(p, offset, value);
                    state.points.push_back({call, queue->getParameterId(), offset, value});
                }
            }
        }
        if (IEventList* events = data.inputEvents)
        {
            for (int32 k = 0; k < events->getEventCount(); ++k)
            {
                Event event{};
                events->getEvent(k, event);
                // The velocity is read for a note-on only, as other event types carry different
                // data; they are recorded with 0.
                state.events.push_back({call, event.type, event.sampleOffset,
                                        event.type == Event::kNoteOnEvent ? event.noteOn.velocity : 0.0});
            }
        }
        // Sends one scripted note: with sendNoteOnInCall 3 and sendNoteOnAt 10, the fourth
        // recorded call emits it at sample 10, provided the block has more than 10 samples. The
        // offset then goes to -1, which marks it as sent.
        if (data.outputEvents && call == state.sendNoteOnInCall && state.sendNoteOnAt >= 0 &&
            state.sendNoteOnAt < data.numSamples)
        {
            Event note{};
            note.type = Event::kNoteOnEvent;
            note.sampleOffset = state.sendNoteOnAt;
            // In order: channel, pitch, tuning, velocity, length and note id. The channel counts
            // from zero and -1 stands for no note id.
            note.noteOn = {2, 64, 0.0f, 1.0f, 0, -1};
            data.outputEvents->addEvent(note);
            state.sendNoteOnAt = -1;
        }
        return CopyThrough(data);
    }
    uint32 getTailSamples() override { return m_config.tail; }

    // The outputs: the inputs channel by channel, silence beyond them.
    static tresult CopyThrough(ProcessData& data)
    {
        // Mono into stereo copies the first channel and silences the second. Input and output may
        // share a buffer, since each sample is written to the index it was read from.
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
        {
            AudioBusBuffers& out = data.outputs[bus];
            // A block without samples, such as one that just delivers parameter changes, leaves
            // the channel pointers unread.
            for (int32 c = 0; c < out.numChannels && data.numSamples > 0; ++c)
            {
                float* target = out.channelBuffers32[c];
                const float* source = bus < data.numInputs && c < data.inputs[bus].numChannels
                                          ? data.inputs[bus].channelBuffers32[c]
                                          : nullptr;
                for (int32 k = 0; k < data.numSamples; ++k)
                    target[k] = source ? source[k] : 0.0f;
            }
        }
        return kResultOk;
    }

    // IConnectionPoint
    tresult connect(IConnectionPoint* other) override
    {
        Log("connect");
        // Keeps a reference until disconnect. Two objects connected directly hold each other, so
        // without disconnect neither would be destroyed.
        m_peer = TVST3Ptr<IConnectionPoint>::Share(other);
        if (m_host && m_role == kComponent)
        {
            // Tells the controller through a message the host makes.
            TVST3Ptr<IMessage> message;
            if (m_host->createInstance(IMessage::iid.Data(), IMessage::iid.Data(), message.Out()) ==
                    kResultOk &&
                message)
            {
                message->setMessageID("hello");
                message->getAttributes()->setInt("answer", 42);
                // The sender's reference ends with this block; a receiver that wants the message
                // for longer has to take its own.
                other->notify(message.Get());
            }
        }
        return kResultOk;
    }
    tresult disconnect(IConnectionPoint*) override
    {
        Log("disconnect");
        m_peer.Reset();
        return kResultOk;
    }
    tresult notify(IMessage* message) override
    {
        int64 answer = 0;
        // The id is checked before the attribute is read, so other messages are accepted without a
        // log entry. The component's greeting logs 42.
        if (message && message->getMessageID() && std::strcmp(message->getMessageID(), "hello") == 0 &&
            message->getAttributes()->getInt("answer", answer) == kResultOk)
            Log("notify", double(answer));
        return kResultOk;
    }

    // IEditController
    tresult setComponentState(IBStream* state) override
    {
        // These bytes belong to the component, so they are counted and logged but not stored as
        // the controller's own state.
        return ReadState(state, "setComponentState", false);
    }
    int32 getParameterCount() override { return int32(m_parameters.size()); }
    tresult getParameterInfo(int32 index, ParameterInfo& info) override
    {
        if (index < 0 || index >= int32(m_parameters.size()))
            return kInvalidArgument;
        const ProbeParameter& parameter = m_parameters[std::size_t(index)];
        info = ParameterInfo{};
        info.id = parameter.id;
        CopyText(info.title, parameter.title);
        info.stepCount = parameter.stepCount;
        info.flags = parameter.flags;
        info.unitId = kRootUnitId;
        return kResultOk;
    }
    tresult getParamStringByValue(ParamID, ParamValue value, String128 string) override
    {
        if (m_config.refuseParamTexts)
            return kResultFalse;
        // Rounds to whole hundredths, whatever the parameter: 0.5 gives "p50" and 0.256 gives
        // "p26". The text differs from the plain number so that a test can recognise it as the
        // plug-in's.
        CopyText(string, ("p" + std::to_string(int(value * 100.0 + 0.5))).c_str());
        return kResultOk;
    }
    tresult getParamValueByString(ParamID, TChar*, ParamValue&) override { return kNotImplemented; }
    ParamValue normalizedParamToPlain(ParamID, ParamValue value) override { return value; }
    ParamValue plainParamToNormalized(ParamID, ParamValue value) override { return value; }
    ParamValue getParamNormalized(ParamID id) override
    {
        // Looks up without inserting; an unknown id reads as 0.
        auto found = m_values.find(id);
        return found == m_values.end() ? 0.0 : found->second;
    }
    tresult setParamNormalized(ParamID id, ParamValue value) override
    {
        Log("setParamNormalized", value);
        // Stored before the edit is reported, so a host that asks for the value during performEdit
        // gets the new one. With echoEdits, a host that answers the edit by setting the parameter
        // again would recurse without end.
        m_values[id] = value;
        if (m_config.echoEdits && m_handler)
            m_handler->performEdit(id, value);
        return kResultOk;
    }
    tresult setComponentHandler(IComponentHandler* handler) override
    {
        Log(handler ? "setComponentHandler" : "setComponentHandler:null");
        // The object holds a reference to the handler until it is replaced or cleared by null; the
        // pointer in the shared state below holds none.
        m_handler = TVST3Ptr<IComponentHandler>::Share(handler);
        std::lock_guard<std::mutex> guard(State().lock);
        State().componentHandler = handler;
        return kResultOk;
    }
    IPlugView* createView(FIDString name) override
    {
        // A null tells the host that there is no editor. Otherwise the new view's first reference
        // passes to the caller.
        if (!m_config.view || !name || std::strcmp(name, kEditorViewType) != 0)
            return nullptr;
        return new ProbeView;
    }

    // IEditController2
    tresult setKnobMode(int32 mode) override
    {
        Log("setKnobMode", mode);
        return kResultOk;
    }
    tresult openHelp(TBool) override { return kResultFalse; }
    tresult openAboutBox(TBool) override { return kResultFalse; }

    // IUnitInfo
    int32 getUnitCount() override { return 1; }
    tresult getUnitInfo(int32 index, UnitInfo& info) override
    {
        if (index != 0)
            return kInvalidArgument;
        info = UnitInfo{};
        info.id = kRootUnitId;
        info.parentUnitId = kNoParentUnitId;
        // The list id 7 has to agree here, in getProgramListInfo and in getProgramName. The
        // program parameter belongs to the same root unit, which is how a host matches the
        // parameter with the list.
        info.programListId = m_config.programs > 0 ? 7 : kNoProgramListId;
        return kResultOk;
    }
    int32 getProgramListCount() override { return m_config.programs > 0 ? 1 : 0; }
    tresult getProgramListInfo(int32 index, ProgramListInfo& info) override
    {
        if (index != 0 || m_config.programs <= 0)
            return kInvalidArgument;
        info = ProgramListInfo{};
        info.id = 7;
        info.programCount = m_config.programs;
        return kResultOk;
    }
    tresult getProgramName(ProgramListID list, int32 program, String128 name) override
    {
        if (list != 7 || m_config.unreadableProgramNames)
            return kResultFalse;
        // Programs are indexed from zero but named from one: index 0 is "Program 1".
        CopyText(name, ("Program " + std::to_string(program + 1)).c_str());
        return kResultOk;
    }
    tresult getProgramInfo(ProgramListID, int32, FIDString, String128) override { return kNotImplemented; }
    tresult hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult getProgramPitchName(ProgramListID, int32, int16, String128) override { return kResultFalse; }
    UnitID getSelectedUnit() override { return kRootUnitId; }
    tresult selectUnit(UnitID) override { return kResultOk; }
    tresult getUnitByBus(MediaType, int32, int32, int32, UnitID& unit) override
    {
        unit = kRootUnitId;
        return kResultOk;
    }
    tresult setUnitProgramData(int32, int32, IBStream*) override { return kNotImplemented; }

    // IMidiMapping: controller 7 and pitch bend on channel 0.
    tresult getMidiControllerAssignment(int32 bus, int16 channel, CtrlNumber number, ParamID& id) override
    {
        if (bus != 0 || channel != 0 || (number != 7 && number != kPitchBend))
            return kResultFalse;
        // Controller 7 goes to id 1000 and pitch bend to 1001. VST 3 numbers pitch bend beyond the
        // ordinary controllers, so one argument covers both.
        id = number == 7 ? kMappedID : kMappedID + 1;
        return kResultOk;
    }

private:
    // Private, so that objects end through release and not by a direct delete or on the stack.
    ~ProbeObject() override
    {
        std::lock_guard<std::mutex> guard(State().lock);
        --State().liveObjects;
    }

    // Clears the pointer as well, so a host that looks at the pointer and not at the result also
    // sees the refusal.
    static tresult Refuse(void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The last argument tells the roles apart, 0 for the component and 1 for the controller. An
    // object that is its own controller logs its controller calls as 0 too.
    void Log(const char* name, double value = 0.0) { State().Log(name, value, m_role == kComponent ? 0 : 1); }

    // Shared by the three ways a state comes in. The flag own says whether the bytes are this
    // object's state and get stored under its role; the number of bytes read is recorded in any
    // case.
    tresult ReadState(IBStream* stream, const char* name, bool own)
    {
        std::vector<unsigned char> bytes(4096);
        int32 read = 0;
        // A reader that asks for more than there is gets what there is.
        int32 ask = m_config.readPastStateEnd ? int32(bytes.size()) : 4;
        // With a state of 10 bytes the ordinary reader takes 4, the greedy one asks for 4096 and
        // gets 10. The count reported by the stream is what matters here, not the result of the
        // call.
        stream->read(bytes.data(), ask, &read);
        // A negative count would turn into a huge size when converted, so it is taken as zero.
        bytes.resize(std::size_t(std::max(read, 0)));
        Log(name, read);
        std::lock_guard<std::mutex> guard(State().lock);
        State().stateBytesRead = read;
        if (own)
            (m_role == kComponent ? State().componentStateSet : State().controllerStateSet) = bytes;
        return kResultOk;
    }

    const Role m_role;
    const ProbeConfig m_config;
    const std::vector<ProbeParameter> m_parameters;
    std::map<ParamID, double> m_values;
    // Index 0 holds the inputs and index 1 the outputs. Their sizes are the true bus counts,
    // against which the bus methods check their indices.
    std::vector<SpeakerArrangement> m_arrangements[2];
    TVST3Ptr<IHostApplication> m_host;
    TVST3Ptr<IConnectionPoint> m_peer;
    TVST3Ptr<IComponentHandler> m_handler;
    std::string m_hostName;
};

// Reads the configuration when it is made, while the objects it creates read it again for
// themselves. A change between the two therefore shows in the objects but not in the class list.
class ProbeFactory : public TVST3Object<IPluginFactory2>
{
public:
    ProbeFactory() : m_config(Config()) {}

    tresult getFactoryInfo(PFactoryInfo* info) override
    {
        *info = PFactoryInfo{};
        std::strcpy(info->vendor, "Probe Works");
        info->flags = kUnicodeFactory;
        return kResultOk;
    }
    int32 countClasses() override
    {
        // Lets the factory claim more or fewer classes than it has. The limit keeps the conversion
        // in range: a claim of 5000000000 becomes 2147483647.
        if (m_config.classCount >= 0)
            return int32(std::min<std::int64_t>(m_config.classCount, 0x7FFFFFFF));
        // The controller class, if there is one, follows the audio classes and has the last index.
        return m_config.audioClasses + (m_config.controller == ProbeConfig::kSeparateController ? 1 : 0);
    }
    tresult getClassInfo(int32 index, PClassInfo* info) override
    {
        PClassInfo2 full{};
        // Derived from the fuller record, so that both calls describe a class alike and share one
        // index check.
        tresult result = getClassInfo2(index, &full);
        if (result != kResultOk)
            return result;
        *info = PClassInfo{};
        std::memcpy(info->cid, full.cid, 16);
        info->cardinality = full.cardinality;
        std::memcpy(info->category, full.category, sizeof info->category);
        std::memcpy(info->name, full.name, sizeof info->name);
        return kResultOk;
    }
    tresult getClassInfo2(int32 index, PClassInfo2* info) override
    {
        if (index < 0 || index >= countClasses())
            return kInvalidArgument;
        *info = PClassInfo2{};
        info->cardinality = kManyInstances;
        // Any index past the audio classes describes the controller. With two audio classes and a
        // claimed count of 10, indices 2 to 9 all give the same controller record.
        if (index < m_config.audioClasses)
        {
            std::memcpy(info->cid, ProbeAudioClass(index).bytes, 16);
            std::strcpy(info->category, kVstAudioEffectClass);
            std::snprintf(info->name, sizeof info->name, "Probe Effect %d", index);
            std::strcpy(info->subCategories, index == 0 ? "Fx|Reverb|Room" : "Fx|Delay");
            std::strcpy(info->vendor, index == 0 ? "" : "Probe Class Works");
            std::strcpy(info->version, "1.2.3");
        }
        else
        {
            std::memcpy(info->cid, kProbeControllerClass.bytes, 16);
            std::strcpy(info->category, kVstComponentControllerClass);
            std::strcpy(info->name, "Probe Controller");
        }
        return kResultOk;
    }
    tresult createInstance(const char* cid, const char* interfaceId, void** obj) override
    {
        *obj = nullptr;
        if (m_config.failCreateInstance)
            return kResultFalse;
        const TUID classId = ReadTUID(cid);
        ProbeObject* object = nullptr;
        // Matches against the configured audio classes; the id of a class that lies beyond
        // audioClasses is refused like an unknown one.
        for (int k = 0; k < m_config.audioClasses && !object; ++k)
        {
            if (classId == ProbeAudioClass(k))
                object = new ProbeObject(ProbeObject::kComponent);
        }
        if (!object && classId == kProbeControllerClass &&
            m_config.controller == ProbeConfig::kSeparateController)
            object = new ProbeObject(ProbeObject::kController);
        if (!object)
            return kInvalidArgument;
        // The object starts with one reference and a successful query adds the caller's. Releasing
        // the first leaves the caller as sole owner, or destroys the object if the interface was
        // refused.
        tresult result = object->queryInterface(interfaceId, obj);
        object->release();
        return result;
    }

protected:
    // The template is given IPluginFactory2 alone, so a request for its base interface is answered
    // here. A host that knows nothing of the second version can then still use the factory.
    void* QueryOther(const TUID& wanted) override
    {
        return wanted == IPluginFactory::iid ? static_cast<IPluginFactory*>(this) : nullptr;
    }

private:
    ~ProbeFactory() override = default;

    const ProbeConfig m_config;
};
} // namespace

// C linkage keeps the names unmangled, so that a host can look them up in the loaded module; the
// visibility exports them even in a build that hides symbols by default.
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

// The log tells whether the host passed its module handle. A configured failure is still logged
// first, so a test can see that the entry was called and then refused.
PROBE_EXPORT bool ModuleEntry(void* handle)
{
    State().Log(handle ? "ModuleEntry" : "ModuleEntry:null");
    return !Config().failModuleEntry;
}

PROBE_EXPORT bool ModuleExit()
{
    State().Log("ModuleExit");
    return true;
}

#ifndef PROBE_NO_FACTORY
// Each call makes a new factory whose first reference passes to the caller. Building with
// PROBE_NO_FACTORY gives a module that loads but lacks this symbol.
PROBE_EXPORT IPluginFactory* GetPluginFactory()
{
    State().Log("GetPluginFactory");
    return new ProbeFactory;
}
#endif
