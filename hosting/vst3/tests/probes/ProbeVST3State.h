#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the VST 3 probe modules are told to be and what they record. The
// record lives in a library of its own that the tests link, so that it
// outlives the probe modules, which the host really unloads.
namespace Orvik::Audio::VST3Host::Probes
{
struct ProbeConfig
{
    // Controllers: the component is its own, a separate class, or none.
    enum ControllerKind
    {
        kSelfController,
        kSeparateController,
        kNoController
    };
    ControllerKind controller = kSeparateController;
    int audioClasses = 1;
    // Counts answered instead of the real ones when not negative.
    std::int64_t classCount = -1;
    std::int32_t busCount = -1;
    std::int32_t busChannels = -1;
    int audioInputs = 1;
    int audioOutputs = 1;
    int eventInputs = 1;
    int eventOutputs = 1;
    // The channels the first buses start with and the most any bus accepts.
    int channels = 2;
    int maxChannels = 2;
    bool sideChainInput = false;
    // Parameters: "Gain" (id 100) and this many more plain ones.
    int extraParameters = 2;
    bool bypassParameter = false;
    // The controller refuses value texts; it reports every value set on it
    // back through the component handler.
    bool refuseParamTexts = false;
    bool echoEdits = false;
    // A program list of this many programs, and the program-change
    // parameter (at index 0) when above 0.
    int programs = 0;
    bool programChangeStepsZero = false;
    bool unreadableProgramNames = false;
    bool midiMapping = false;
    bool failInitialize = false;
    bool failModuleEntry = false;
    bool failCreateInstance = false;
    bool throwInProcess = false;
    bool lyingQueryInterface = false;
    bool readPastStateEnd = false;
    // Process calls are recorded (which allocates).
    bool recordProcess = true;
    std::uint32_t latency = 0;
    std::uint32_t tail = 0;
    // An editor view of this size, which on attaching registers this many
    // descriptor handlers (each on an eventfd of its own) and timers of
    // 50 ms with the frame's run loop, and unregisters them on removal
    // unless it forgets to.
    bool view = false;
    bool viewWithoutX11 = false;
    bool viewAttachFails = false;
    bool viewForgetsToUnregister = false;
    int viewWidth = 400;
    int viewHeight = 300;
    int viewHandlers = 1;
    int viewTimers = 1;
    // Each onSize asks the frame for a size one pixel wider, this many times
    // over the view's life (-1: every time).
    int viewSizePings = 0;
};

// What the probe view did.
struct ProbeViewRecord
{
    // The view and the frame it was given (not held).
    void* view = nullptr;
    void* frame = nullptr;
    // The eventfd of the first handler.
    int eventFd = -1;
    // The run loop's answers to the registrations.
    std::vector<std::int32_t> registered;
    int fdCalls = 0;
    int timerCalls = 0;
    std::thread::id handlerThread;
};

struct ProbeCall
{
    std::string name;
    std::thread::id thread;
    // Per call: the samples of a process call, a flag or a value.
    double value = 0.0;
    // The object that was called: 0 component, 1 separate controller, 2 other.
    int object = 2;
};

// One parameter point or one event a process call received.
struct ProbeReceived
{
    int call;
    std::uint32_t id;
    int offset;
    double value;
};

struct ProbeState
{
    std::mutex lock;
    ProbeConfig config;
    std::vector<ProbeCall> calls;
    std::vector<ProbeReceived> points;
    std::vector<ProbeReceived> events;
    std::vector<std::uint32_t> contextStates;
    int processCalls = 0;
    int liveObjects = 0;
    // Bytes the plug-in got from the last setState, and what it stores.
    std::int64_t stateBytesRead = -1;
    std::vector<unsigned char> componentState = {'C', 'O', 'M', 'P'};
    std::vector<unsigned char> controllerState = {'C', 'T', 'R', 'L'};
    std::vector<unsigned char> componentStateSet;
    std::vector<unsigned char> controllerStateSet;
    // A note the plug-in sends at that offset of its process call of that
    // number (counted from 0).
    int sendNoteOnAt = -1;
    int sendNoteOnInCall = 0;
    ProbeViewRecord view;
    // The component handler the controller was given (held by it).
    void* componentHandler = nullptr;

    void Reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        config = ProbeConfig();
        calls.clear();
        points.clear();
        events.clear();
        contextStates.clear();
        processCalls = 0;
        stateBytesRead = -1;
        componentState = {'C', 'O', 'M', 'P'};
        controllerState = {'C', 'T', 'R', 'L'};
        componentStateSet.clear();
        controllerStateSet.clear();
        sendNoteOnAt = -1;
        sendNoteOnInCall = 0;
        view = ProbeViewRecord();
        componentHandler = nullptr;
    }
    void Log(const char* name, double value = 0.0, int object = 2)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back({name, std::this_thread::get_id(), value, object});
    }
    std::vector<std::string> Names(std::size_t from = 0)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> names;
        for (std::size_t k = from; k < calls.size(); ++k)
            names.push_back(calls[k].name);
        return names;
    }
};
} // namespace Orvik::Audio::VST3Host::Probes

extern "C" __attribute__((visibility("default"))) Orvik::Audio::VST3Host::Probes::ProbeState*
ProbeVST3GetState();
