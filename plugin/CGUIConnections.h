/*
 * Holds the pointers and values that a GUI controller reads through IPluginGUIConnections, and
 * answers each getter straight from a stored field. The plug-in writes them through GetFields()
 * and SetFormatName(). The record owns none of the objects it points to: copies share them, so
 * they must outlive every use made through any record. Nothing is locked, so filling has to be
 * finished before another thread reads. A new entry needs a field, a getter and a line in the
 * constructor that takes the interface.
 */
#pragma once

#include "plugin/IPluginGUIConnections.h"

namespace Orvik::Audio::Plugin
{
// The record a plug-in fills for its GUI controller: every pointer null at
// construction; a copy copies every field.
class CGUIConnections : public virtual IPluginGUIConnections
{
public:
    // Longest format name kept, terminator included.
    static constexpr int kFormatNameSize = 256;

    // What the plug-in fills; the getters read these.
    struct Fields
    {
        // A pointer left unset stays null and its getter passes that null on, so a reader has to
        // test it before use.
        const IPackageInfo* packageInfo = nullptr;
        // Held by value, unlike the pointers around it: later changes to the plug-in's own options
        // do not reach the record.
        CPluginOptions options;
        // Also a plain value; 0 cannot be told from never set.
        int guiValue = 0;
        const DSP::IConstFilterProductInfo* productInfo = nullptr;
        const DSP::IProcessInfo* processInfo = nullptr;
        // Writable through the record, whereas the channel, bus, rate and block-size values after
        // it are TIConstValue.
        Core::TIValue<double>* selectedIOConfiguration = nullptr;
        // Pointers to values rather than copied numbers, so a later change of the value shows
        // through the record without filling it again.
        const Core::TIConstValue<double>* inputChannels = nullptr;
        const Core::TIConstValue<double>* outputChannels = nullptr;
        const Core::TIConstValue<double>* inputBusses = nullptr;
        const Core::TIConstValue<double>* outputBusses = nullptr;
        const Core::TIConstValue<double>* sampleRate = nullptr;
        const Core::TIConstValue<double>* maxBlockSize = nullptr;
        // The input lists hold ICapture types and the output lists IConstCapture types, so the
        // element type tells the two directions apart.
        Objects<DataModel::ICaptureParam>* inputParams = nullptr;
        Objects<DataModel::ICaptureString>* inputStrings = nullptr;
        Objects<DataModel::ICaptureCurve>* inputCurves = nullptr;
        Objects<DataModel::ICaptureSurface>* inputSurfaces = nullptr;
        Objects<DataModel::ICaptureCustomProperty>* inputCustomProperties = nullptr;
        Objects<DataModel::IConstCaptureParam>* outputParams = nullptr;
        // Has the same type as outputParams, so the compiler does not notice when the two are
        // swapped.
        Objects<DataModel::IConstCaptureParam>* privateOutputParams = nullptr;
        Objects<DataModel::IConstCaptureString>* outputStrings = nullptr;
        Objects<DataModel::IConstCaptureCurve>* outputCurves = nullptr;
        Objects<DataModel::IConstCaptureSurface>* outputSurfaces = nullptr;
        Objects<DataModel::IConstCaptureCustomProperty>* outputCustomProperties = nullptr;
        Core::ICommand* idleCommand = nullptr;
        DataModel::Objects::ICustomPropertyCallbackFactory* customPropertyInitFactory = nullptr;
        ICustomPropertyFactory* customPropertyFactory = nullptr;
        IConnectNotify* connectNotify = nullptr;
        ICpuMeter* cpuMeter = nullptr;
        // A pointer to the state object, not a saved state: a copied record still refers to the
        // same one.
        Serialization::ISerializable* state = nullptr;
        Serialization::IHistoryManager* undoHistory = nullptr;
        IAudioPluginModel* additionalModels = nullptr;
        IMIDIController* midiController = nullptr;
        CAudioPluginDefaultSettings* globalSettings = nullptr;
        // Null and false differ for these two switches: null means there is no value object to
        // read or set.
        Core::TIValue<bool>* useGlobalInputSettings = nullptr;
        Core::TIValue<bool>* useGlobalOutputSettings = nullptr;
        Core::TIValue<int>* programChangeChannel = nullptr;
        IPresetsManager* presetsManager = nullptr;
        // Const, unlike the presets manager before it: the paths can be read but not changed
        // through this pointer.
        const IAudioPluginDataPath* dataPaths = nullptr;
        IAudioEngineControl* engineControl = nullptr;
        // A single property with its own pointer; walking inputCustomProperties does not reach it
        // unless it is in that list too.
        DataModel::ICaptureCustomProperty* dspState = nullptr;
        const DataModel::IConstObjectInfo* controller = nullptr;
    };

    // The result can be read at once: an empty format name, null pointers and guiValue 0.
    CGUIConnections() = default;
    // Overload resolution picks this one for a CGUIConnections argument; a source typed as the
    // interface goes to the explicit constructor below.
    CGUIConnections(const CGUIConnections& other);
    // A snapshot of every value another record gives.
    explicit CGUIConnections(const IPluginGUIConnections& source);
    // Replaces the fields and the format name together. The previous pointers are dropped without
    // deleting anything.
    CGUIConnections& operator=(const CGUIConnections& other);

    // Keeps at most kFormatNameSize - 1 bytes; null is empty.
    void SetFormatName(const char* name);
    // Write access to everything but the format name, which needs the truncation in SetFormatName.
    // Assigning a fresh Fields{} therefore resets all entries and leaves the name.
    Fields& GetFields() { return m_fields; }

    // Points into the record itself and is never null. The text changes with the next
    // SetFormatName or assignment, and the pointer ends with the record.
    const char* GetFormatName() const override { return m_formatName; }
    const IPackageInfo* GetPackageInfo() const override { return m_fields.packageInfo; }
    // Returns a copy, so a caller that changes it does not change the record.
    CPluginOptions GetOptions() const override { return m_fields.options; }
    int GetGUIValue() const override { return m_fields.guiValue; }
    const DSP::IConstFilterProductInfo* GetProductInfo() const override { return m_fields.productInfo; }
    const DSP::IProcessInfo* GetProcessInfo() const override { return m_fields.processInfo; }
    // A const getter that hands out a mutable pointer: its constness covers the record, not the
    // object behind it. The other getters with non-const pointers work the same way.
    Core::TIValue<double>* GetSelectedIOConfiguration() const override
    {
        return m_fields.selectedIOConfiguration;
    }
    const Core::TIConstValue<double>* GetInputChannels() const override { return m_fields.inputChannels; }
    const Core::TIConstValue<double>* GetOutputChannels() const override { return m_fields.outputChannels; }
    const Core::TIConstValue<double>* GetInputBusses() const override { return m_fields.inputBusses; }
    const Core::TIConstValue<double>* GetOutputBusses() const override { return m_fields.outputBusses; }
    const Core::TIConstValue<double>* GetSampleRate() const override { return m_fields.sampleRate; }
    const Core::TIConstValue<double>* GetMaxBlockSize() const override { return m_fields.maxBlockSize; }
    Objects<DataModel::ICaptureParam>* GetInputParams() const override { return m_fields.inputParams; }
    Objects<DataModel::ICaptureString>* GetInputStrings() const override { return m_fields.inputStrings; }
    Objects<DataModel::ICaptureCurve>* GetInputCurves() const override { return m_fields.inputCurves; }
    Objects<DataModel::ICaptureSurface>* GetInputSurfaces() const override { return m_fields.inputSurfaces; }
    Objects<DataModel::ICaptureCustomProperty>* GetInputCustomProperties() const override
    {
        return m_fields.inputCustomProperties;
    }
    Objects<DataModel::IConstCaptureParam>* GetOutputParams() const override { return m_fields.outputParams; }
    Objects<DataModel::IConstCaptureParam>* GetPrivateOutputParams() const override
    {
        return m_fields.privateOutputParams;
    }
    Objects<DataModel::IConstCaptureString>* GetOutputStrings() const override
    {
        return m_fields.outputStrings;
    }
    Objects<DataModel::IConstCaptureCurve>* GetOutputCurves() const override { return m_fields.outputCurves; }
    Objects<DataModel::IConstCaptureSurface>* GetOutputSurfaces() const override
    {
        return m_fields.outputSurfaces;
    }
    Objects<DataModel::IConstCaptureCustomProperty>* GetOutputCustomProperties() const override
    {
        return m_fields.outputCustomProperties;
    }
    Core::ICommand* GetIdleCommand() const override { return m_fields.idleCommand; }
    DataModel::Objects::ICustomPropertyCallbackFactory* GetCustomPropertyInitFactory() const override
    {
        return m_fields.customPropertyInitFactory;
    }
    ICustomPropertyFactory* GetCustomPropertyFactory() const override
    {
        return m_fields.customPropertyFactory;
    }
    IConnectNotify* GetConnectNotify() const override { return m_fields.connectNotify; }
    ICpuMeter* GetCpuMeter() const override { return m_fields.cpuMeter; }
    Serialization::ISerializable* GetState() const override { return m_fields.state; }
    Serialization::IHistoryManager* GetUndoHistory() const override { return m_fields.undoHistory; }
    IAudioPluginModel* GetAdditionalModels() const override { return m_fields.additionalModels; }
    IMIDIController* GetMIDIController() const override { return m_fields.midiController; }
    CAudioPluginDefaultSettings* GetGlobalSettings() const override { return m_fields.globalSettings; }
    Core::TIValue<bool>* GetUseGlobalInputSettings() const override
    {
        return m_fields.useGlobalInputSettings;
    }
    Core::TIValue<bool>* GetUseGlobalOutputSettings() const override
    {
        return m_fields.useGlobalOutputSettings;
    }
    Core::TIValue<int>* GetProgramChangeChannel() const override { return m_fields.programChangeChannel; }
    IPresetsManager* GetPresetsManager() const override { return m_fields.presetsManager; }
    const IAudioPluginDataPath* GetDataPaths() const override { return m_fields.dataPaths; }
    IAudioEngineControl* GetEngineControl() const override { return m_fields.engineControl; }
    DataModel::ICaptureCustomProperty* GetDSPState() const override { return m_fields.dspState; }
    const DataModel::IConstObjectInfo* GetController() const override { return m_fields.controller; }

private:
    // Zeroed at construction, so the name is a terminated empty string before SetFormatName is
    // first called.
    char m_formatName[kFormatNameSize] = {};
    // One struct, so that copying a record is a single assignment that takes in new fields by
    // itself.
    Fields m_fields;
};
} // namespace Orvik::Audio::Plugin
