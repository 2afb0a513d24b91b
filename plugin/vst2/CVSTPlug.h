#pragma once

#include "plugin/vst2/CVSTEffect.h"
#include "plugin/vst2/CVSTMIDIOutBuffer.h"
#include "plugin/vst2/TVSTParamsAdapter.h"
#include "plugin/vst2/VSTPlugEditor.h"

#include "dsp/CAudioStream.h"
#include "dsp/CMIDIEvent.h"
#include "foundation/core/TCommand.h"
#include "foundation/serialization/ISerializable.h"
#include "plugin/CAudioPluginInternals.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Orvik::Audio::Plugin
{
struct CPluginDescription;
}

namespace OrvikExt::VSTPlugin
{
// The effect a VST 2.4 host talks to: maps the plug-in internals'
// parameters, I/O configurations, product description, state and MIDI onto
// the host's model, answers its capability questions and relays latency and
// display changes back to it.
class CVSTPlug : public CVSTEffect, public virtual Orvik::Serialization::ISerializable
{
public:
    static constexpr int kMaxMidiEvents = CVSTMIDIOutBuffer::kCapacity;

    CVSTPlug(AudioMasterCallback audioMaster, const Orvik::Audio::Plugin::CPluginDescription& description);
    ~CVSTPlug() override;

    void open() override;
    void suspend() override;
    void resume() override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    std::int32_t processEvents(VstEvents* events) override;

    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    void setParameterAutomated(std::int32_t index, float value) override;
    void setProgram(std::int32_t) override {}
    void getProgramName(char* name) override;
    void getParameterLabel(std::int32_t index, char* label) override;
    void getParameterDisplay(std::int32_t index, char* text) override;
    void getParameterName(std::int32_t index, char* text) override;
    std::int32_t getChunk(void** data, bool isPreset) override;
    std::int32_t setChunk(void* data, std::int32_t size, bool isPreset) override;
    bool string2parameter(std::int32_t index, char* text) override;
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) override;
    bool getInputProperties(std::int32_t index, VstPinProperties* properties) override;
    bool getOutputProperties(std::int32_t index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool setBypass(bool on) override;
    std::int32_t getNumMidiInputChannels() override { return 16; }
    std::int32_t getNumMidiOutputChannels() override { return 16; }
    std::int32_t getGetTailSize() override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    std::int32_t getVendorVersion() override;
    std::intptr_t vendorSpecific(std::int32_t index, std::intptr_t value, void* ptr, float opt) override;
    std::intptr_t canDo(char* text) override;
    VstPlugCategory getPlugCategory() override;
    bool editGetRect(ERect** rect) override;
    bool editOpen(void* parent) override;
    void editClose() override;
    void editIdle() override;

    // A configuration without outputs passes the inputs through.
    virtual void CopyInputsToOutputs(float** inputs, float** outputs, int frames);
    // Latency added to the filter's wherever the initial delay is computed.
    virtual int GetExtraLatency() { return 0; }

    // The state chunk's content.
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Orvik::Serialization::IReadDataStream& stream) override;

    Orvik::Audio::Plugin::CAudioPluginInternals& GetInternals() { return m_internals; }

private:
    // The host's parameter index split into the two adapter lists; null past both.
    CVSTParamAdapter* FindAdapter(std::int32_t index);
    const Orvik::DataModel::Objects::IConstParamInfo* FindInfo(std::int32_t index) const;
    const Orvik::Audio::DSP::IIOConfiguration& GetCurrentIOConfiguration() const;
    int FindIOConfiguration() const;
    void Prepare();
    void AllocateStreams();
    // After a block: MIDI of changed inputs, output values, output MIDI.
    void PublishOutputs();
    void SendMidiOut();
    void UpdateLatency();
    const Orvik::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const;
    // The MIDI and automation settings of input and output parameters.
    Orvik::Audio::Plugin::IMIDICCSetting* InputSetting(int index);
    Orvik::Audio::Plugin::IMIDICCSetting* OutputSetting(int index);

    // Host notifications, posted to the main thread by the idle command.
    void onFilterUpdated();
    void onIdleTimer();
    void requestIOChanged() { ioChanged(); }
    void requestUpdateDisplay() { updateDisplay(); }
    // Runs the command on the main thread, or here when it cannot be posted.
    void Notify(Orvik::Core::ICommand& command);

    std::atomic<bool> m_bypassOn{false};
    Orvik::Audio::Plugin::CAudioPluginInternals m_internals;
    Orvik::System::ITimerProvider* m_timers = nullptr;
    std::vector<Orvik::Audio::DSP::CAudioStream> m_inputStreams;
    std::vector<Orvik::Audio::DSP::CAudioStream> m_outputStreams;
    std::unique_ptr<CVSTParamsAdapter> m_inputParams;
    std::unique_ptr<CConstVSTParamsAdapter> m_outputParams;
    int m_numInputs = 0;
    int m_numOutputs = 0;
    int m_inputArrangement = -1;
    int m_outputArrangement = -1;
    std::atomic<int> m_ioChanged{0};
    std::atomic<int> m_tailSize{0};
    CVSTMIDIOutBuffer m_midiOut;
    std::vector<Orvik::Audio::MIDI::CMIDIEvent> m_midiIn;
    Orvik::Audio::MIDI::CMIDIEvent m_midiInScratch;
    Orvik::Audio::MIDI::CMIDIEvent m_midiOutScratch;
    // The text getChunk handed to the host, kept until the next getChunk or resume.
    std::unique_ptr<char[]> m_chunk;
    Orvik::Core::TCommand<CVSTPlug> m_onFilterUpdated;
    Orvik::Core::TCommand<CVSTPlug> m_onIdleTimer;
    Orvik::Core::TCommand<CVSTPlug> m_requestIOChanged;
    Orvik::Core::TCommand<CVSTPlug> m_requestUpdateDisplay;
    std::atomic<bool> m_useTransport{false};
    bool m_refreshPending = false;
    // What configuration inputs beyond the host's read.
    float m_zero = 0.0f;
    // With a GUI and a window hook; closed and gone before the internals.
    std::unique_ptr<VSTPlugEditor> m_editor;
};
} // namespace OrvikExt::VSTPlugin
