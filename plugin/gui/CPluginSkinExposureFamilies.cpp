/*
 * Puts the plug-in's parameters, curves, strings, surfaces and custom properties into the skin
 * model as named "dsp.*" timer proxies. The loops share one path: build an indexed name, ask
 * Accepts, create a proxy on the model's timer, register it under m_exposure, then add its
 * ".paused" switch. Writable objects also get the listeners of m_listeners, so that an edit can be
 * noticed as a change of state; outputs get none. A list the plug-in lacks is skipped, and a
 * refused name is dropped before its proxy is made.
 */
#include "plugin/gui/CPluginSkinExposure.h"

#include "plugin/gui/values/TCaptureObjectTimerProxy.h"

#include "datamodel/proxies/CCaptureParamTimerProxy.h"
#include "datamodel/serialization/MetaDataFlags.h"
#include "skin/model/ModelObjectExposure.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

namespace Orvik::Audio::Plugin
{
using DataModel::Objects::CCaptureParamTimerProxy;
using DataModel::Objects::CParamInfo;

// Adds a boolean object that reads and sets a proxy's paused state, for example
// "dsp.input0.paused" beside "dsp.input0". It is a template because the wrapper binds the IsPaused
// and SetPaused of the concrete proxy type P. The callers here arrive only after the value's own
// name was accepted, so a switch needs both names admitted.
template <class P>
void CPluginSkinExposure::ExposePauseSwitch(const std::string& name, P* proxy, const char* displayName)
{
    const std::string switchName = name + ".paused";
    if (!Accepts(switchName))
    {
        return;
    }
    // Without a displayName the switch shows its full object name, so the info is not built from a
    // null text.
    const CParamInfo info(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 0.0,
                          displayName != nullptr ? displayName : switchName.c_str());
    DataModel::ICaptureParam* wrapper =
        DataModel::MakeCaptureValueWrapper(proxy, info, &P::IsPaused, &P::SetPaused, nullptr, nullptr);
    m_model.RegisterObject(switchName.c_str(), wrapper, m_exposure, 1);
}

// Connects a value's change event only if its info marks the value as persistent, so that changes
// outside the saved state do not count as changes of the plug-in. Listener b joins only on
// request: a persistent trigger parameter reaches a alone, another persistent parameter reaches
// both, and a non-persistent one reaches neither.
void CPluginSkinExposure::ConnectPersistenceListeners(Core::IEventProvider& event,
                                                      const DataModel::IConstObjectInfo& info, bool listenerB)
{
    if (!DataModel::IsPersistent(&info))
    {
        return;
    }
    Listen(event, m_listeners.a);
    if (listenerB)
    {
        Listen(event, m_listeners.b);
    }
}

void CPluginSkinExposure::ExposeInputParams()
{
    IPluginGUIConnections::Objects<DataModel::ICaptureParam>* params = m_connections.GetInputParams();
    if (params == nullptr)
    {
        return;
    }
    for (int i = 0; i < params->GetCount(); ++i)
    {
        const std::string name = Indexed("dsp.input%d", i);
        // A refused name skips the switch and the listeners too, but later parameters keep their
        // own index in their names.
        if (!Accepts(name))
        {
            continue;
        }
        DataModel::ICaptureParam* param = params->GetAt(i);
        auto* proxy = new CCaptureParamTimerProxy(param, m_model.GetTimerProvider());
        proxy->SetPollEveryTick(m_pollValues);
        // The cast selects the proxy's read-write interface for the registration. The model owns
        // the proxy from here on, which is why nothing in the loop deletes it.
        m_model.RegisterTimerProxy(
            name.c_str(),
            static_cast<
                AppEngine::ISkinModel::TimerProxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>*>(
                proxy),
            m_exposure, 1);
        // Momentary values change no state worth a second listener.
        ConnectPersistenceListeners(proxy->GetValueChangedEvent(), param->GetInfo(),
                                    proxy->GetInfo().GetType() != DataModel::Objects::kParamTypeTrigger);
        ExposePauseSwitch(name, proxy, nullptr);
        AppEngine::ConnectMetadataListeners(m_model, param->GetInfo(), m_listeners.a, m_listeners.b);
    }
}

// The caller supplies both the list and the name pattern, which needs one integer placeholder for
// the index. No listeners are attached, because an output's change is not an edit of the plug-in's
// state.
void CPluginSkinExposure::ExposeOutputParams(
    const char* format, IPluginGUIConnections::Objects<DataModel::IConstCaptureParam>* params)
{
    if (params == nullptr)
    {
        return;
    }
    for (int i = 0; i < params->GetCount(); ++i)
    {
        const std::string name = Indexed(format, i);
        if (!Accepts(name))
        {
            continue;
        }
        auto* proxy = new ParamProxy(params->GetAt(i), m_model.GetTimerProvider());
        proxy->SetPollEveryTick(m_pollValues);
        m_model.RegisterTimerProxy(name.c_str(), proxy, m_exposure, 1);
        // An output's switch shows under the output's own name.
        ExposePauseSwitch(name, proxy, name.c_str());
    }
}

// Does for curves, strings and surfaces what ExposeInputParams does for parameters. The info type
// fixes the rest: TCaptureTraits gives the value type, and the two together name the const and the
// writable interface. With IConstCurveInfo, the list must therefore be the one of writable curve
// captures.
template <class IConstInfo>
void CPluginSkinExposure::ExposeInputFamily(
    const char* format, IPluginGUIConnections::Objects<DataModel::TICaptureObject<
                            typename DataModel::TCaptureTraits<IConstInfo>::Value, IConstInfo>>* objects)
{
    using Value = typename DataModel::TCaptureTraits<IConstInfo>::Value;
    using IConst = DataModel::TIConstCaptureObject<Value, IConstInfo>;
    using IWritable = DataModel::TICaptureObject<Value, IConstInfo>;
    if (objects == nullptr)
    {
        return;
    }
    for (int i = 0; i < objects->GetCount(); ++i)
    {
        const std::string name = Indexed(format, i);
        if (!Accepts(name))
        {
            continue;
        }
        IWritable* object = objects->GetAt(i);
        auto* proxy = new DataModel::TCaptureObjectTimerProxy<IConstInfo>(object, m_model.GetTimerProvider());
        m_model.RegisterTimerProxy(name.c_str(),
                                   static_cast<AppEngine::ISkinModel::TimerProxy<IConst, IWritable>*>(proxy),
                                   m_exposure, 1);
        // Both listeners are asked for, since no trigger type is singled out among these kinds;
        // persistence still decides.
        ConnectPersistenceListeners(proxy->GetValueChangedEvent(), object->GetInfo(), true);
        ExposePauseSwitch(name, proxy, nullptr);
        AppEngine::ConnectMetadataListeners(m_model, object->GetInfo(), m_listeners.a, m_listeners.b);
    }
}

// Names and filters like ExposeInputFamily but registers a const proxy, so a skin cannot write
// through it and the persistence and metadata listeners are left out.
template <class IConstInfo>
void CPluginSkinExposure::ExposeOutputFamily(
    const char* format, IPluginGUIConnections::Objects<DataModel::TIConstCaptureObject<
                            typename DataModel::TCaptureTraits<IConstInfo>::Value, IConstInfo>>* objects)
{
    using Value = typename DataModel::TCaptureTraits<IConstInfo>::Value;
    using IConst = DataModel::TIConstCaptureObject<Value, IConstInfo>;
    if (objects == nullptr)
    {
        return;
    }
    for (int i = 0; i < objects->GetCount(); ++i)
    {
        const std::string name = Indexed(format, i);
        if (!Accepts(name))
        {
            continue;
        }
        auto* proxy = new DataModel::TConstCaptureObjectTimerProxy<IConstInfo>(objects->GetAt(i),
                                                                               m_model.GetTimerProvider());
        m_model.RegisterTimerProxy(
            name.c_str(), static_cast<AppEngine::ISkinModel::ConstTimerProxy<IConst>*>(proxy), m_exposure, 1);
        // The switch can be written although the value cannot: pausing acts on the proxy, not on
        // the plug-in's object.
        ExposePauseSwitch(name, proxy, nullptr);
    }
}

// A property marked "read_only" shows read-only under its name and writable
// under the name with ".rw"; listeners, the switch and the metadata
// listeners always go to the writable proxy.
void CPluginSkinExposure::ExposeInputProperties()
{
    using Info = DataModel::Objects::IConstCustomPropertyInfo;
    using Writable = DataModel::TCaptureObjectTimerProxy<Info>;
    using ReadOnly = DataModel::TConstCaptureObjectTimerProxy<Info>;
    IPluginGUIConnections::Objects<DataModel::ICaptureCustomProperty>* properties =
        m_connections.GetInputCustomProperties();
    if (properties == nullptr)
    {
        return;
    }
    for (int i = 0; i < properties->GetCount(); ++i)
    {
        const std::string name = Indexed("dsp.input_property%d", i);
        if (!Accepts(name))
        {
            continue;
        }
        DataModel::ICaptureCustomProperty* property = properties->GetAt(i);
        std::string writableName = name;
        // A read-only "dsp.input_property2" gets two proxies over the same property, the second as
        // "dsp.input_property2.rw". Any other property gets just the writable one, under the plain
        // name. The test of the plain name above decides for both.
        if (DataModel::IsReadOnly(&property->GetInfo()))
        {
            auto* readOnly = new ReadOnly(property, m_model.GetTimerProvider());
            m_model.RegisterTimerProxy(
                name.c_str(),
                static_cast<AppEngine::ISkinModel::ConstTimerProxy<DataModel::IConstCaptureCustomProperty>*>(
                    readOnly),
                m_exposure, 1);
            writableName += ".rw";
        }
        auto* proxy = new Writable(property, m_model.GetTimerProvider());
        m_model.RegisterTimerProxy(
            writableName.c_str(),
            static_cast<AppEngine::ISkinModel::TimerProxy<DataModel::IConstCaptureCustomProperty,
                                                          DataModel::ICaptureCustomProperty>*>(proxy),
            m_exposure, 1);
        ConnectPersistenceListeners(proxy->GetValueChangedEvent(), property->GetInfo(), true);
        // Takes name rather than writableName, so the switch is called
        // "dsp.input_property2.paused" whether or not the property is read-only.
        ExposePauseSwitch(name, proxy, nullptr);
        AppEngine::ConnectMetadataListeners(m_model, property->GetInfo(), m_listeners.a, m_listeners.b);
    }
}

// The info type given in each call must match the list beside it. Input properties have a method
// of their own because of their ".rw" names; output properties need no such split and use the
// common template.
void CPluginSkinExposure::ExposeValueFamilies()
{
    using namespace DataModel::Objects;
    ExposeInputFamily<IConstCurveInfo>("dsp.input_curve%d", m_connections.GetInputCurves());
    ExposeOutputFamily<IConstCurveInfo>("dsp.output_curve%d", m_connections.GetOutputCurves());
    ExposeInputFamily<IConstStringInfo>("dsp.input_string%d", m_connections.GetInputStrings());
    ExposeOutputFamily<IConstStringInfo>("dsp.output_string%d", m_connections.GetOutputStrings());
    ExposeInputFamily<IConstSurfaceInfo>("dsp.input_surface%d", m_connections.GetInputSurfaces());
    ExposeOutputFamily<IConstSurfaceInfo>("dsp.output_surface%d", m_connections.GetOutputSurfaces());
    ExposeInputProperties();
    ExposeOutputFamily<IConstCustomPropertyInfo>("dsp.output_property%d",
                                                 m_connections.GetOutputCustomProperties());
}
} // namespace Orvik::Audio::Plugin
