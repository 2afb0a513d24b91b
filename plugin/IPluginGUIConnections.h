#pragma once

#include "plugin/CPluginOptions.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/core/TIConstValue.h"
#include "datamodel/objects/ICustomPropertyCallbackFactory.h"

#include "foundation/containers/IVector.h"
#include "foundation/core/ICommand.h"

namespace Orvik::Audio::DSP
{
class IConstFilterProductInfo;
class IProcessInfo;
} // namespace Orvik::Audio::DSP

namespace Orvik::Serialization
{
class IHistoryManager;
class ISerializable;
} // namespace Orvik::Serialization

namespace Orvik::DataModel
{
class IConstObjectInfo;
}

namespace Orvik::Audio::Plugin
{
class CAudioPluginDefaultSettings;
class IAudioEngineControl;
class IAudioPluginDataPath;
class IAudioPluginModel;
class IMIDIController;
class IPresetsManager;
class IPackageInfo;
class ICustomPropertyFactory;
class IConnectNotify;
class ICpuMeter;

// What a GUI controller finds of its plug-in. Pointers are borrowed from the
// plug-in and null where the plug-in offers nothing.
class IPluginGUIConnections
{
public:
    template <class I> using Objects = Containers::IVector<I>;

    // "VST" for the effect.
    virtual const char* GetFormatName() const = 0;
    virtual const IPackageInfo* GetPackageInfo() const = 0;
    virtual CPluginOptions GetOptions() const = 0;
    virtual int GetGUIValue() const = 0;

    virtual const DSP::IConstFilterProductInfo* GetProductInfo() const = 0;
    virtual const DSP::IProcessInfo* GetProcessInfo() const = 0;
    // Only with the I/O configuration selection option.
    virtual Core::TIValue<double>* GetSelectedIOConfiguration() const = 0;
    virtual const Core::TIConstValue<double>* GetInputChannels() const = 0;
    virtual const Core::TIConstValue<double>* GetOutputChannels() const = 0;
    virtual const Core::TIConstValue<double>* GetInputBusses() const = 0;
    virtual const Core::TIConstValue<double>* GetOutputBusses() const = 0;
    virtual const Core::TIConstValue<double>* GetSampleRate() const = 0;
    virtual const Core::TIConstValue<double>* GetMaxBlockSize() const = 0;

    virtual Objects<DataModel::ICaptureParam>* GetInputParams() const = 0;
    virtual Objects<DataModel::ICaptureString>* GetInputStrings() const = 0;
    virtual Objects<DataModel::ICaptureCurve>* GetInputCurves() const = 0;
    virtual Objects<DataModel::ICaptureSurface>* GetInputSurfaces() const = 0;
    virtual Objects<DataModel::ICaptureCustomProperty>* GetInputCustomProperties() const = 0;
    virtual Objects<DataModel::IConstCaptureParam>* GetOutputParams() const = 0;
    // Output values the host does not see.
    virtual Objects<DataModel::IConstCaptureParam>* GetPrivateOutputParams() const = 0;
    virtual Objects<DataModel::IConstCaptureString>* GetOutputStrings() const = 0;
    virtual Objects<DataModel::IConstCaptureCurve>* GetOutputCurves() const = 0;
    virtual Objects<DataModel::IConstCaptureSurface>* GetOutputSurfaces() const = 0;
    virtual Objects<DataModel::IConstCaptureCustomProperty>* GetOutputCustomProperties() const = 0;

    // The plug-in's GUI idle work, run by the GUI controller on its idle timer.
    virtual Core::ICommand* GetIdleCommand() const = 0;
    virtual DataModel::Objects::ICustomPropertyCallbackFactory* GetCustomPropertyInitFactory() const = 0;
    // Only when the filter has an internal state.
    virtual ICustomPropertyFactory* GetCustomPropertyFactory() const = 0;
    virtual IConnectNotify* GetConnectNotify() const = 0;
    // Only with the CPU meter option.
    virtual ICpuMeter* GetCpuMeter() const = 0;
    // The plug-in's whole state, what a preset stores, and its undo history.
    virtual Serialization::ISerializable* GetState() const = 0;
    virtual Serialization::IHistoryManager* GetUndoHistory() const = 0;

    // The plug-in's data models, whose objects the GUI's skin takes in.
    virtual IAudioPluginModel* GetAdditionalModels() const = 0;
    // The MIDI CC assignments and the last control change received.
    virtual IMIDIController* GetMIDIController() const = 0;
    // The settings shared by every instance ("global.pref").
    virtual CAudioPluginDefaultSettings* GetGlobalSettings() const = 0;
    // Whether the preset's MIDI input and output settings follow the global
    // ones.
    virtual Core::TIValue<bool>* GetUseGlobalInputSettings() const = 0;
    virtual Core::TIValue<bool>* GetUseGlobalOutputSettings() const = 0;
    // The MIDI channel of program changes: -1 off, 0 any channel, 1 to 16.
    virtual Core::TIValue<int>* GetProgramChangeChannel() const = 0;
    virtual IPresetsManager* GetPresetsManager() const = 0;
    virtual const IAudioPluginDataPath* GetDataPaths() const = 0;
    // Only for a plug-in that runs its own audio engine.
    virtual IAudioEngineControl* GetEngineControl() const = 0;
    // The filter's internal state as one custom property, when it has one.
    virtual DataModel::ICaptureCustomProperty* GetDSPState() const = 0;
    // The description whose metadata the plug-in's controller offers to skins.
    virtual const DataModel::IConstObjectInfo* GetController() const = 0;
    virtual ~IPluginGUIConnections() = default;
};
} // namespace Orvik::Audio::Plugin
