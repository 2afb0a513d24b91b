#pragma once

#include "plugin/vst2/abi/AEffect.h"
#include "plugin/vst2/abi/VstEvents.h"
#include "plugin/vst2/abi/VstTimeInfo.h"
#include "plugin/vst2/testhost/CHostCallLog.h"
#include "plugin/vst2/testhost/CVSTModule.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace OrvikExt::VSTHost
{
// A MIDI event as the host sees it.
struct CHostMidiEvent
{
    std::int32_t deltaFrames = 0;
    unsigned char bytes[4] = {};
};

// One effect instance driven as a VST 2.4 host drives it. The host answers
// the effect's calls from the settings below and records every call with its
// thread. Audio is processed in blocks no longer than the announced block
// size. The effect is closed by Close or by the destructor, before its module
// may be unloaded.
class CVSTTestHost
{
public:
    CVSTTestHost();
    CVSTTestHost(const CVSTTestHost&) = delete;
    CVSTTestHost& operator=(const CVSTTestHost&) = delete;
    ~CVSTTestHost();

    // Host settings, read by the callback on any thread.
    // The answer to audioMasterVersion; 0 makes a VST 2 effect refuse to start.
    std::atomic<std::int32_t> versionAnswer{2400};
    // How many version queries get that answer before the host answers 0;
    // negative: all of them.
    std::atomic<int> versionAnswers{-1};
    std::atomic<std::int32_t> processLevel{2};
    // Capability texts the host answers 1 to.
    void SetHostCapabilities(std::set<std::string> capabilities);
    // The record audioMasterGetTime returns; without one it returns null.
    void SetTimeInfo(const VSTPlugin::VstTimeInfo* info);

    // Calls the module's entry point and opens the effect (effOpen). False
    // when the entry returns null or the record is not an effect's.
    bool Open(const CVSTModule& module) { return Open(module.GetEntry()); }
    bool Open(VSTEntryProc entry);
    // effClose; the effect is gone afterwards.
    void Close();
    VSTPlugin::AEffect* GetEffect() const { return m_effect; }
    std::intptr_t Dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);

    // Sample rate and maximum block size, then effMainsChanged.
    void Resume(float sampleRate, std::int32_t blockSize);
    void Suspend();

    // Processes the channels (one vector per input, all of one length) into
    // numOutputs channels of the same length, block by block. Missing input
    // channels are silent.
    std::vector<std::vector<float>> Process(const std::vector<std::vector<float>>& inputs);
    // One block over the host's buffers, as the host's audio thread calls it.
    void ProcessBlock(float** inputs, float** outputs, std::int32_t frames);
    // Sends the events before the next block (effProcessEvents).
    void SendMidi(const std::vector<CHostMidiEvent>& events);
    // The events the effect sent to the host, and forgets them.
    std::vector<CHostMidiEvent> TakeMidiOut();

    void SetParameter(std::int32_t index, float value);
    float GetParameter(std::int32_t index);
    std::string GetParameterName(std::int32_t index);
    std::string GetParameterLabel(std::int32_t index);
    std::string GetParameterDisplay(std::int32_t index);
    // The index of the parameter with the name, -1 when none has it.
    std::int32_t FindParameter(const std::string& name);
    // effString2Parameter.
    bool SetParameterText(std::int32_t index, const std::string& text);

    // The effect's state (effGetChunk); empty when it gives none.
    std::vector<char> GetChunk();
    // effSetChunk; true when the effect accepted the state.
    bool SetChunk(const std::vector<char>& chunk);

    // The editor, as the host's GUI thread drives it. The rectangle of
    // effEditGetRect; false when the effect gives none.
    bool GetEditorRect(int& width, int& height);
    // effEditOpen with the host's window (an X window id).
    bool OpenEditor(std::uint64_t windowId);
    void IdleEditor();
    void CloseEditor();
    // Answers the effect's audioMasterSizeWindow (width, height) and makes the
    // host answer 1 to canDo "sizeWindow"; without a handler both answer 0.
    using SizeWindowHandler = std::function<bool(int width, int height)>;
    void SetSizeWindowHandler(SizeWindowHandler handler);

    CHostCallLog& GetCalls() { return m_calls; }
    std::int32_t GetBlockSize() const { return m_blockSize; }

private:
    static std::intptr_t Callback(VSTPlugin::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);
    std::intptr_t Answer(VSTPlugin::AEffect* effect, std::int32_t opcode, std::int32_t index,
                         std::intptr_t value, void* ptr, float opt);
    std::string GetText(std::int32_t opcode, std::int32_t index);

    VSTPlugin::AEffect* m_effect = nullptr;
    std::atomic<std::int32_t> m_blockSize{1024};
    CHostCallLog m_calls;

    mutable std::mutex m_mutex;
    std::set<std::string> m_capabilities;
    VSTPlugin::VstTimeInfo m_timeInfo{};
    bool m_hasTimeInfo = false;
    std::vector<CHostMidiEvent> m_midiOut;
    SizeWindowHandler m_sizeWindow;

    // The events handed to the effect stay alive until the next block.
    std::vector<VSTPlugin::VstMidiEvent> m_midiIn;
    std::vector<std::intptr_t> m_midiInList;
};
} // namespace OrvikExt::VSTHost
