/*
 * Declares the object that carries one exposure of plug-in values to a skin model, so that its
 * steps can share their arguments. A caller constructs it and then calls the public steps, which
 * use the private helpers to filter names, wrap values and attach listeners. It borrows its
 * connections, model and filter and is meant to be short-lived; the objects it creates for longer
 * use go to the model.
 */
#pragma once

#include "plugin/IPluginGUIConnections.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/CaptureTraits.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/ICommand.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <string>

namespace Orvik::DataModel::Objects
{
// A forward declaration is enough, because this header uses the proxy only through pointers.
class CConstCaptureParamTimerProxy;
}

namespace Orvik::Audio::Plugin
{
// One run of ExposePluginModelToSkin: the arguments and the steps.
class CPluginSkinExposure
{
public:
    // Filled by position in ExposePluginModelToSkin, so the order of the fields matters. Any of
    // them may be null.
    struct CListeners
    {
        Core::ICommand* a = nullptr;
        Core::ICommand* b = nullptr;
        Core::ICommand* midiInput = nullptr;
        Core::ICommand* midiOutput = nullptr;
    };

    CPluginSkinExposure(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                        const AppEngine::ISkinModelExposure* exposure, const CListeners& listeners,
                        bool pollValues);

    void ExposeProcessValues();
    void ExposeEngine();
    void ExposeCpuMeter();
    void ExposeInputParams();
    // The format is a printf pattern with one int for the index, such as "dsp.output%d".
    void ExposeOutputParams(const char* format,
                            IPluginGUIConnections::Objects<DataModel::IConstCaptureParam>* params);
    void ExposeValueFamilies();
    void ExposeMIDI();

private:
    using ParamProxy = DataModel::Objects::CConstCaptureParamTimerProxy;

    bool Accepts(const std::string& name) const;
    static std::string Indexed(const char* format, int index);
    // Keeps the listener on the event for the model's lifetime; nothing for
    // a null listener.
    void Listen(Core::IEventProvider& event, Core::ICommand* listener);
    // Adopts the wrapper and registers a parameter proxy over it; the proxy,
    // or null when the name is refused.
    ParamProxy* ExposeWrapped(const std::string& name, DataModel::ICaptureParam* wrapper, bool writable,
                              bool poll);
    // The flag is polling; in the overload above, the first flag is write access.
    ParamProxy* ExposeWrapped(const std::string& name, DataModel::IConstCaptureParam* wrapper, bool poll);
    // The ".paused" switch of a proxy, when its name is admitted.
    template <class P> void ExposePauseSwitch(const std::string& name, P* proxy, const char* displayName);
    template <class IConstInfo>
    void ExposeInputFamily(const char* format,
                           IPluginGUIConnections::Objects<DataModel::TICaptureObject<
                               typename DataModel::TCaptureTraits<IConstInfo>::Value, IConstInfo>>* objects);
    template <class IConstInfo>
    void ExposeOutputFamily(const char* format,
                            IPluginGUIConnections::Objects<DataModel::TIConstCaptureObject<
                                typename DataModel::TCaptureTraits<IConstInfo>::Value, IConstInfo>>* objects);
    void ExposeInputProperties();
    void ConnectPersistenceListeners(Core::IEventProvider& event, const DataModel::IConstObjectInfo& info,
                                     bool listenerB);
    void ExposeMIDISettings(bool inputs);

    // References, not copies: the connections and the model must outlive the run.
    const IPluginGUIConnections& m_connections;
    AppEngine::ISkinModel& m_model;
    // Null means that there is no filter and every name is accepted.
    const AppEngine::ISkinModelExposure* m_exposure;
    CListeners m_listeners;
    // Applies to values that have a change event; those without one are polled whatever it says.
    bool m_pollValues;
};
} // namespace Orvik::Audio::Plugin
