/*
 * Plays the host's side of the VST 2 interface for one effect at a time. Calls into the effect go
 * out through Dispatch or the record's function pointers; calls from the effect arrive at the
 * static Callback, which finds the host object and passes them to Answer. Answer logs the call
 * first and then replies from the settings. m_mutex guards the capabilities, time record, outgoing
 * MIDI and size handler, while the call log has a lock of its own and single numbers are atomics.
 * Open comes first, then Resume, then blocks; without an effect the calls do nothing or return an
 * empty result.
 */
#include "plugin/vst2/testhost/CVSTTestHost.h"

#include "plugin/vst2/abi/ERect.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace OrvikExt::VSTHost
{
using namespace VSTPlugin;

namespace
{
// The host whose effect is being created on this thread: the entry point and
// the effect's constructor call the host before the host knows the record.
thread_local CVSTTestHost* t_opening = nullptr;

// Both reserves hold 65536 entries, taken in the constructor so that logging and MIDI output
// during audio blocks need not grow a vector.
constexpr std::size_t kReservedCalls = 1 << 16;
constexpr std::size_t kReservedMidiOut = 1 << 16;

// The host's own field of the effect record holds the host; the effect's
// other threads may call back while the host sets it.
std::atomic_ref<std::intptr_t> HostField(AEffect* effect)
{
    return std::atomic_ref<std::intptr_t>(effect->resvd1);
}
} // namespace

CVSTTestHost::CVSTTestHost()
{
    m_calls.Reserve(kReservedCalls);
    m_midiOut.reserve(kReservedMidiOut);
}

CVSTTestHost::~CVSTTestHost()
{
    // Closing here, in the destructor's body, means the log and the mutex still exist if the
    // effect calls back during effClose.
    Close();
}

void CVSTTestHost::SetHostCapabilities(std::set<std::string> capabilities)
{
    std::lock_guard lock(m_mutex);
    m_capabilities = std::move(capabilities);
}

void CVSTTestHost::SetTimeInfo(const VstTimeInfo* info)
{
    std::lock_guard lock(m_mutex);
    // With null the old record stays in m_timeInfo, but the cleared flag makes audioMasterGetTime
    // answer 0.
    m_hasTimeInfo = info != nullptr;
    if (info)
        m_timeInfo = *info;
}

bool CVSTTestHost::Open(VSTEntryProc entry)
{
    Close();
    if (!entry)
        return false;
    t_opening = this;
    AEffect* effect = entry(&CVSTTestHost::Callback);
    t_opening = nullptr;
    if (!effect || effect->magic != kEffectMagic)
        return false;
    // The host must be in the record before effOpen is sent: t_opening is already null again, so
    // Callback has no other way to find this object for calls made while opening.
    HostField(effect).store(reinterpret_cast<std::intptr_t>(this));
    m_effect = effect;
    Dispatch(effOpen);
    return true;
}

void CVSTTestHost::Close()
{
    if (!m_effect)
        return;
    // Dispatch goes through m_effect, so the pointer is cleared after effClose. From then on a
    // second Close, as from the destructor, does nothing.
    Dispatch(effClose);
    m_effect = nullptr;
}

std::intptr_t CVSTTestHost::Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt)
{
    return m_effect ? m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt) : 0;
}

void CVSTTestHost::Resume(float sampleRate, std::int32_t blockSize)
{
    // Stored before the effect is told, so a query for the block size made from within these
    // dispatches already gets the new value. Rate and size are sent before the effect is switched
    // on.
    m_blockSize = blockSize;
    Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    Dispatch(effSetBlockSize, 0, blockSize);
    Dispatch(effMainsChanged, 0, 1);
}

void CVSTTestHost::Suspend()
{
    Dispatch(effMainsChanged, 0, 0);
}

// Cuts the input into blocks and passes pointers into the caller's and the result's vectors,
// without copying samples. With 100 frames and a block size of 64 the effect gets blocks of 64 and
// 36. The block size must be positive, since it is the loop's step.
std::vector<std::vector<float>> CVSTTestHost::Process(const std::vector<std::vector<float>>& inputs)
{
    if (!m_effect)
        return {};
    std::size_t frames = 0;
    for (const std::vector<float>& channel : inputs)
        frames = std::max(frames, channel.size());
    std::vector<std::vector<float>> outputs(static_cast<std::size_t>(std::max(m_effect->numOutputs, 0)),
                                            std::vector<float>(frames));
    std::vector<float> silence(static_cast<std::size_t>(m_blockSize));
    // The extra element keeps the pointer arrays non-empty, so data() is a valid pointer even for
    // an effect without inputs or outputs. The loops below leave that last element null.
    std::vector<float*> in(static_cast<std::size_t>(std::max(m_effect->numInputs, 0)) + 1);
    std::vector<float*> out(outputs.size() + 1);
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(m_blockSize))
    {
        std::size_t n = std::min(frames - start, static_cast<std::size_t>(m_blockSize));
        for (std::size_t c = 0; c + 1 < in.size(); ++c)
        {
            // A channel counts for a block only if it covers the block fully. With 128 frames in
            // blocks of 64, a channel of 100 samples is used for the first block and replaced by
            // silence for the second.
            bool present = c < inputs.size() && inputs[c].size() >= start + n;
            in[c] = present ? const_cast<float*>(inputs[c].data()) + start : silence.data();
        }
        for (std::size_t c = 0; c < outputs.size(); ++c)
            out[c] = outputs[c].data() + start;
        ProcessBlock(in.data(), out.data(), static_cast<std::int32_t>(n));
    }
    return outputs;
}

void CVSTTestHost::ProcessBlock(float** inputs, float** outputs, std::int32_t frames)
{
    if (m_effect)
        m_effect->processReplacing(m_effect, inputs, outputs, frames);
}

void CVSTTestHost::SendMidi(const std::vector<CHostMidiEvent>& events)
{
    // Sized in full before any address is taken, so the pointers stored in the list below stay
    // valid. Both buffers are members because the effect may keep the pointers after the dispatch
    // returns; the next SendMidi overwrites them.
    m_midiIn.assign(events.size(), VstMidiEvent{});
    std::size_t headerWords = offsetof(VstEvents, events) / sizeof(std::intptr_t);
    // The event list ends in a pointer array of variable length, so it is built in raw words: the
    // header, then one word per event, with room for at least two. Words of pointer size keep the
    // slots aligned.
    m_midiInList.assign(headerWords + std::max<std::size_t>(events.size(), 2), 0);
    auto* list = reinterpret_cast<VstEvents*>(m_midiInList.data());
    list->numEvents = static_cast<std::int32_t>(events.size());
    VstEvent** slots = list->events;
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        VstMidiEvent& record = m_midiIn[i];
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
        record.deltaFrames = events[i].deltaFrames;
        std::memcpy(record.midiData, events[i].bytes, 4);
        slots[i] = reinterpret_cast<VstEvent*>(&record);
    }
    Dispatch(effProcessEvents, 0, 0, list);
}

std::vector<CHostMidiEvent> CVSTTestHost::TakeMidiOut()
{
    std::lock_guard lock(m_mutex);
    // Copied rather than moved out, so m_midiOut keeps its reserved capacity and the effect's next
    // events still fit without allocating.
    std::vector<CHostMidiEvent> events = m_midiOut;
    m_midiOut.clear();
    return events;
}

void CVSTTestHost::SetParameter(std::int32_t index, float value)
{
    if (m_effect)
        m_effect->setParameter(m_effect, index, value);
}

float CVSTTestHost::GetParameter(std::int32_t index)
{
    return m_effect ? m_effect->getParameter(m_effect, index) : 0.0f;
}

std::string CVSTTestHost::GetText(std::int32_t opcode, std::int32_t index)
{
    char text[256] = {};
    Dispatch(opcode, index, 0, text);
    // The buffer starts zeroed, so an effect that writes nothing gives an empty string. The forced
    // last zero bounds the result to 255 characters if the effect filled the buffer without ending
    // its text.
    text[sizeof(text) - 1] = 0;
    return text;
}

std::string CVSTTestHost::GetParameterName(std::int32_t index)
{
    return GetText(effGetParamName, index);
}

std::string CVSTTestHost::GetParameterLabel(std::int32_t index)
{
    return GetText(effGetParamLabel, index);
}

std::string CVSTTestHost::GetParameterDisplay(std::int32_t index)
{
    return GetText(effGetParamDisplay, index);
}

std::int32_t CVSTTestHost::FindParameter(const std::string& name)
{
    // Asks the effect for one name after another and returns the first match, so of two parameters
    // with the same name the lower index wins.
    for (std::int32_t i = 0; m_effect && i < m_effect->numParams; ++i)
    {
        if (GetParameterName(i) == name)
            return i;
    }
    return -1;
}

bool CVSTTestHost::SetParameterText(std::int32_t index, const std::string& text)
{
    // The dispatcher takes a mutable pointer, so the effect gets a zero-terminated copy and the
    // caller's string cannot be changed.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    return Dispatch(effString2Parameter, index, 0, buffer.data()) != 0;
}

std::vector<char> CVSTTestHost::GetChunk()
{
    void* data = nullptr;
    std::intptr_t size = Dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data)
        return {};
    // The effect provides this memory, so the bytes are copied out and the pointer is not freed
    // here.
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

bool CVSTTestHost::SetChunk(const std::vector<char>& chunk)
{
    std::vector<char> copy = chunk;
    return Dispatch(effSetChunk, 0, static_cast<std::intptr_t>(copy.size()), copy.data()) != 0;
}

bool CVSTTestHost::GetEditorRect(int& width, int& height)
{
    ERect* rect = nullptr;
    // On failure width and height keep the values the caller gave them.
    if (Dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

bool CVSTTestHost::OpenEditor(std::uint64_t windowId)
{
    return Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(windowId))) != 0;
}

void CVSTTestHost::IdleEditor()
{
    Dispatch(effEditIdle);
}

void CVSTTestHost::CloseEditor()
{
    Dispatch(effEditClose);
}

void CVSTTestHost::SetSizeWindowHandler(SizeWindowHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_sizeWindow = std::move(handler);
}

std::intptr_t CVSTTestHost::Callback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                     std::intptr_t value, void* ptr, float opt)
{
    // While Open runs the entry point on this thread, t_opening wins over the record, whose host
    // field is not set yet. On other threads t_opening is null and the record decides; a field
    // that still holds 0 gives the answer 0.
    CVSTTestHost* host = t_opening;
    if (effect && !host)
        host = reinterpret_cast<CVSTTestHost*>(HostField(effect).load());
    return host ? host->Answer(effect, opcode, index, value, ptr, opt) : 0;
}

std::intptr_t CVSTTestHost::Answer(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                   std::intptr_t value, void* ptr, float opt)
{
    CHostCall call;
    call.opcode = opcode;
    call.index = index;
    call.value = value;
    call.opt = opt;
    call.thread = std::this_thread::get_id();
    if (opcode == audioMasterCanDo && ptr)
        call.text = static_cast<const char*>(ptr);
    if (opcode == audioMasterIOChanged && effect)
        call.initialDelay = std::atomic_ref(effect->initialDelay).load();
    // The text is needed for the canDo answer below, so it is copied before the call is moved into
    // the log.
    std::string text = call.text;
    m_calls.Add(std::move(call));

    switch (opcode)
    {
    case audioMasterVersion:
        // With versionAnswers at 1, the first query gets versionAnswer and lowers the count to 0,
        // and the next query gets 0. A negative count is not lowered, so it never runs out.
        if (versionAnswers.load() == 0)
            return 0;
        if (versionAnswers.load() > 0)
            --versionAnswers;
        return versionAnswer.load();
    case audioMasterGetCurrentProcessLevel:
        return processLevel.load();
    case audioMasterCanDo:
    {
        std::lock_guard lock(m_mutex);
        if (text == "sizeWindow")
            return m_sizeWindow ? 1 : 0;
        return m_capabilities.count(text) ? 1 : 0;
    }
    case audioMasterGetTime:
    {
        std::lock_guard lock(m_mutex);
        // The effect receives a pointer to the host's own record, not a copy, so a later
        // SetTimeInfo changes what that pointer shows.
        return m_hasTimeInfo ? reinterpret_cast<std::intptr_t>(&m_timeInfo) : 0;
    }
    case audioMasterProcessEvents:
    {
        const auto* events = static_cast<const VstEvents*>(ptr);
        if (!events)
            return 0;
        std::lock_guard lock(m_mutex);
        VstEvent* const* slots = events->events;
        for (std::int32_t i = 0; i < events->numEvents; ++i)
        {
            const VstEvent* event = slots[i];
            // Empty slots and events of other types are passed over, yet the list as a whole is
            // still answered with 1.
            if (!event || event->type != kVstMidiType)
                continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            CHostMidiEvent copy;
            copy.deltaFrames = midi->deltaFrames;
            std::memcpy(copy.bytes, midi->midiData, 4);
            m_midiOut.push_back(copy);
        }
        return 1;
    }
    case audioMasterGetBlockSize:
        return m_blockSize;
    case audioMasterSizeWindow:
    {
        // The handler is copied under the lock and run without it. It may resize things in a way
        // that makes the effect call the host again, and taking the non-recursive m_mutex twice on
        // one thread would not work.
        SizeWindowHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_sizeWindow;
        }
        return handler && handler(index, static_cast<int>(value)) ? 1 : 0;
    }
    case audioMasterWantMidi:
    case audioMasterIOChanged:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    default:
        return 0;
    }
}
} // namespace OrvikExt::VSTHost
