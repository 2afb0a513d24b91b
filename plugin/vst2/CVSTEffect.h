#pragma once

#include "plugin/vst2/abi/AEffect.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <atomic>

namespace OrvikExt::VSTPlugin
{
struct ERect;
struct VstEvents;
struct VstPinProperties;
struct VstSpeakerArrangement;
struct VstTimeInfo;

// The effect side of the VST 2.4 interface: owns the AEffect record the host
// holds, turns the host's opcodes into virtual calls and wraps the host
// callbacks. The sample rate is 44100 Hz and the block size 1024 until the
// host tells otherwise. The host deletes the object through effClose.
class CVSTEffect
{
public:
    static constexpr float kMinSampleRate = 8000.0f;
    static constexpr float kMaxSampleRate = 768000.0f;

    CVSTEffect(AudioMasterCallback audioMaster, std::int32_t numPrograms, std::int32_t numParams);
    CVSTEffect(const CVSTEffect&) = delete;
    CVSTEffect& operator=(const CVSTEffect&) = delete;
    virtual ~CVSTEffect();

    AEffect* getAeffect() { return &m_effect; }
    // The effect whose record this is; null for a record of another kind.
    static CVSTEffect* FromAeffect(AEffect* effect);

    virtual std::intptr_t dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    // Asks the host for MIDI when the effect is a synth or receives MIDI.
    virtual void resume();
    // A rate outside kMinSampleRate..kMaxSampleRate, or not a number, is
    // refused: the last valid rate stays.
    virtual void setSampleRate(float sampleRate);
    virtual void setBlockSize(std::int32_t blockSize) { m_blockSize = blockSize; }

    virtual void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) = 0;
    virtual void processDoubleReplacing(double**, double**, std::int32_t) {}
    virtual std::int32_t processEvents(VstEvents*) { return 0; }

    virtual void setParameter(std::int32_t, float) {}
    virtual float getParameter(std::int32_t) { return 0.0f; }
    // Sets the value, then reports it to the host as automation.
    virtual void setParameterAutomated(std::int32_t index, float value);
    virtual bool canParameterBeAutomated(std::int32_t) { return true; }
    virtual bool string2parameter(std::int32_t, char*) { return false; }
    virtual void getParameterLabel(std::int32_t, char* label) { *label = 0; }
    virtual void getParameterDisplay(std::int32_t, char* text) { *text = 0; }
    virtual void getParameterName(std::int32_t, char* text) { *text = 0; }

    virtual void setProgram(std::int32_t program) { m_currentProgram = program; }
    virtual std::int32_t getProgram() { return m_currentProgram; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual bool getProgramNameIndexed(std::int32_t, std::int32_t, char*) { return false; }

    virtual std::int32_t getChunk(void**, bool) { return 0; }
    virtual std::int32_t setChunk(void*, std::int32_t, bool) { return 0; }

    virtual bool getInputProperties(std::int32_t, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(std::int32_t, VstPinProperties*) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
    virtual bool setBypass(bool) { return false; }
    virtual std::int32_t getNumMidiInputChannels() { return 0; }
    virtual std::int32_t getNumMidiOutputChannels() { return 0; }
    virtual std::int32_t getGetTailSize() { return 0; }

    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual std::int32_t getVendorVersion() { return 0; }
    virtual std::intptr_t vendorSpecific(std::int32_t, std::intptr_t, void*, float) { return 0; }
    virtual std::intptr_t canDo(char*) { return 0; }
    virtual VstPlugCategory getPlugCategory() { return kPlugCategUnknown; }
    virtual std::int32_t getVstVersion() { return kVstVersion; }

    // The editor's opcodes; an effect without the editor flag answers none.
    virtual bool editGetRect(ERect**) { return false; }
    // The parent is the host's native window (an X window id).
    virtual bool editOpen(void*) { return false; }
    virtual void editClose() {}
    virtual void editIdle() {}

    // Host callbacks; each answers 0 or false without a host.
    std::int32_t getMasterVersion();
    bool canHostDo(const char* text);
    // The host's transport for the current block with the requested fields,
    // or null.
    VstTimeInfo* getTimeInfo(std::int32_t filter);
    std::int32_t getCurrentProcessLevel();
    bool sendVstEventsToHost(VstEvents* events);
    bool ioChanged();
    bool updateDisplay();
    bool beginEdit(std::int32_t index);
    bool endEdit(std::int32_t index);
    // Asks the host to resize the editor's window; true when it did.
    bool sizeWindow(std::int32_t width, std::int32_t height);
    void wantEvents();

    float getSampleRate() const { return m_sampleRate; }
    std::int32_t getBlockSize() const { return m_blockSize; }
    void setUniqueID(std::int32_t id) { m_effect.uniqueID = id; }

protected:
    void setVersion(std::int32_t version) { m_effect.version = version; }
    void setNumInputs(std::int32_t count) { m_effect.numInputs = count; }
    void setNumOutputs(std::int32_t count) { m_effect.numOutputs = count; }
    // The audio thread, resume and the idle update all report the latency;
    // the record's field is written and read atomically.
    void setInitialDelay(std::int32_t delay) { std::atomic_ref(m_effect.initialDelay).store(delay); }
    std::int32_t getInitialDelay() { return std::atomic_ref(m_effect.initialDelay).load(); }
    void canProcessReplacing(bool state) { SetFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state) { SetFlag(effFlagsProgramChunks, state); }
    void isSynth(bool state) { SetFlag(effFlagsIsSynth, state); }
    void hasEditor(bool state) { SetFlag(effFlagsHasEditor, state); }
    std::intptr_t CallHost(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);

private:
    void SetFlag(std::int32_t flag, bool state);

    AEffect m_effect;
    AudioMasterCallback m_audioMaster;
    float m_sampleRate = 44100.0f;
    std::int32_t m_blockSize = 1024;
    std::int32_t m_currentProgram = 0;
};
} // namespace OrvikExt::VSTPlugin
