#pragma once

#include "plugin/IAudioPlugin.h"
#include "plugin/IMetadataConnect.h"
#include "plugin/IPreferencesConnect.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "dsp/CProcessorIOMap.h"
#include "dsp/IAudioInit.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/IRefCountItem.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::PluginHost
{
// The value of a skin custom property that holds one hosted plug-in: the
// instance in a thread-safe reference-counted holder, with the processing
// settings that travel with it.
class IAudioPluginPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                  public virtual DSP::IAudioInit,
                                  public virtual Plugin::IPreferencesConnect,
                                  public virtual Plugin::IMetadataConnect
{
public:
    // The loaded instance's product name, else the name stored in the value.
    virtual Core::CCharString GetPluginName() const = 0;
    // The holder of the current instance, or null; a caller that keeps the
    // instance beyond the current call takes a reference on it.
    virtual Core::IRefCountItem<Plugin::IAudioPlugin*>* GetPlugin() const = 0;
    // True when the instance threw from a call: it is not called again
    // (Reload loads it afresh).
    virtual bool HasPluginFailed() const = 0;
    virtual const DSP::CProcessorIOMap& GetIOMap() const = 0;
    // A differing map is copied and the processor prepared again.
    virtual void SetIOMap(const DSP::CProcessorIOMap& map) = 0;
    // Ratio 1 (off), 2, 4, 8 or 16 and quality 0 fast, 1 normal, 2 best; a
    // change reloads the plug-in, other values are refused.
    virtual bool SetOversampling(double ratio, int quality) = 0;
    virtual double GetOversamplingRatio() const = 0;
    virtual int GetOversamplingQuality() const = 0;
};

// One loadable plug-in found by a scan.
class IAudioPluginPropertyValueFactory
{
public:
    virtual const char* GetName() const = 0;
    // A new value owned by the caller, or null when loading failed.
    virtual IAudioPluginPropertyValue* CreateValue() = 0;
    // An independent copy owned by the caller.
    virtual IAudioPluginPropertyValueFactory* Clone() const = 0;
    virtual ~IAudioPluginPropertyValueFactory() = default;
};

// Offered by the values of formats whose editors can follow the display scale.
class IPluginEditorScaling
{
public:
    // A change reloads the plug-in.
    virtual void SetAutoScaleEditor(bool autoScale) = 0;
    virtual bool GetAutoScaleEditor() const = 0;

protected:
    ~IPluginEditorScaling() = default;
};
} // namespace Orvik::Audio::PluginHost

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::IAudioPluginPropertyValue>
{
    static constexpr const char* Name = "IAudioPluginPropertyValue";
    static constexpr const char* Id = "{1CB9A905-C305-400d-8779-1D74B17255AB}";
};

template <> struct TTypeIdentity<Audio::PluginHost::IPluginEditorScaling>
{
    static constexpr const char* Name = "IPluginEditorScaling";
    static constexpr const char* Id = "{14377BD3-DEBC-4D60-BB7D-88B3D99E4930}";
};
} // namespace Orvik::Runtime
