/*
 * Gives a skin the plug-in's MIDI side: the controller's metadata, the last message received, and
 * the settings that tie inputs and outputs to MIDI controls. ExposeMIDI does nothing without a
 * MIDI controller; otherwise it builds one shared proxy for the last message and then runs
 * ExposeMIDISettings once for inputs and once for outputs. That method matches settings to
 * parameters by index and labels and ranges its objects from the parameter's info. Changes to a
 * setting reach the two general listeners and the MIDI listener of its direction.
 */
#include "plugin/gui/CPluginSkinExposure.h"

#include "plugin/IMIDICCMessage.h"
#include "plugin/IMIDICCSetting.h"
#include "plugin/IMIDIController.h"
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/gui/values/PluginValueWrappers.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamValueToText.h"
#include "foundation/runtime/CDynamicObject.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/SkinModelTypeIds.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;

namespace
{
CParamInfo CountInfo(const std::string& name, double max, double defaultValue)
{
    return CParamInfo(kParamTypeInteger, 0.0, max, defaultValue, name.c_str(), nullptr, nullptr,
                      new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"));
}

// Copies the parameter's info and replaces only the name, so a limit is edited in the parameter's
// own range. A parameter "Gain" from -60 to 12 gives a "Gain min" that also runs from -60 to 12.
CParamInfo RangeInfo(const DataModel::Objects::IConstParamInfo& param, const std::string& name)
{
    CParamInfo info(param);
    info.SetName(name.c_str());
    return info;
}
} // namespace

void CPluginSkinExposure::ExposeMIDI()
{
    IMIDIController* controller = m_connections.GetMIDIController();
    if (controller == nullptr)
    {
        return;
    }
    if (const DataModel::IConstObjectInfo* info = m_connections.GetController();
        info != nullptr && Accepts("dsp.controller"))
    {
        m_model.ExposeMetadata("dsp.controller", info->GetMetaData(), m_exposure);
    }

    // The last message is always there, so that a skin may set its period.
    auto* message =
        new CConstMIDICCMessageTimerProxy(controller->GetLastMessage(), *m_model.GetTimerProvider());
    // The model takes ownership here, so the views and wrappers made below can share this one
    // proxy.
    AppEngine::AddOwnedObject(m_model, message);
    // The dictionary entry offers the proxy only as Core::IRefreshTime; the message's channel and
    // number are reached through the separate objects below.
    auto* object = new Runtime::CDynamicObject(1);
    object->AddView<Core::IRefreshTime>(message, false, AppEngine::kRefreshTimeTypeId);
    m_model.GetObjectsDictionary()->Add("midi.last_message", object, true);

    // This wrapper and the one for the number follow the same changed event of the same proxy, so
    // both are told of a new message together.
    if (Accepts("midi.last_message.channel"))
    {
        m_model.RegisterObject(
            "midi.last_message.channel",
            CreateConstParamValueWrapper(message, CParamInfo(kParamTypeInteger, 1.0, 16.0, 1.0, "Channel"),
                                         &IConstMIDICCMessage::GetChannel, &message->GetChangedEvent()),
            m_exposure, 1);
    }
    if (Accepts("midi.last_message.cc"))
    {
        m_model.RegisterObject(
            "midi.last_message.cc",
            CreateConstParamValueWrapper(message, CParamInfo(kParamTypeInteger, 0.0, 127.0, 0.0, "CC"),
                                         &IConstMIDICCMessage::GetNumber, &message->GetChangedEvent()),
            m_exposure, 1);
    }
    ExposeMIDISettings(true);
    ExposeMIDISettings(false);
}

// The settings pair with the parameters of the same index; a list longer
// than the parameters stops at the last parameter.
void CPluginSkinExposure::ExposeMIDISettings(bool inputs)
{
    // Dereferenced without a test: ExposeMIDI has already returned if there is no controller, and
    // any other caller must make the same check first.
    IMIDIController& controller = *m_connections.GetMIDIController();
    Containers::IVector<IMIDICCSetting>& settings =
        inputs ? controller.GetInputSettings() : controller.GetOutputSettings();
    // A missing parameter list counts as 0, which keeps the loop below from running and so keeps
    // paramInfo from reaching through a null list.
    const auto paramCount = [this, inputs]
    {
        if (inputs)
        {
            const auto* params = m_connections.GetInputParams();
            return params != nullptr ? params->GetCount() : 0;
        }
        const auto* params = m_connections.GetOutputParams();
        return params != nullptr ? params->GetCount() : 0;
    };
    // The index must be below paramCount().
    const auto paramInfo = [this, inputs](int index) -> const DataModel::Objects::IConstParamInfo&
    {
        if (inputs)
        {
            return m_connections.GetInputParams()->GetAt(index)->GetInfo();
        }
        return m_connections.GetOutputParams()->GetAt(index)->GetInfo();
    };
    const char* prefix = inputs ? "midi.input" : "midi.output";
    Core::ICommand* midiListener = inputs ? m_listeners.midiInput : m_listeners.midiOutput;
    using S = IMIDICCSetting;
    // The shorter list sets the end: 8 settings with 5 parameters give indices 0 to 4, and 3
    // settings with 5 parameters give 0 to 2.
    for (int i = 0; i < std::min(settings.GetCount(), paramCount()); ++i)
    {
        IMIDICCSetting* setting = settings.GetAt(i);
        const DataModel::Objects::IConstParamInfo& param = paramInfo(i);
        // A std::string must not be built from a null pointer, so an unnamed parameter gets an
        // empty name and labels such as " Channel".
        const std::string paramName = param.GetName() != nullptr ? param.GetName() : "";
        const std::string base = Indexed("%d", i).insert(0, prefix);
        // Wraps one setting in a proxy named base plus suffix, such as "midi.input3.cc", and
        // connects its listeners. Unlike the value families, it makes no persistence test, so a
        // change to any of these settings is reported to all three listeners.
        const auto expose = [&](const char* suffix, DataModel::ICaptureParam* wrapper)
        {
            ParamProxy* proxy = ExposeWrapped(base + suffix, wrapper, true, m_pollValues);
            Listen(proxy->GetValueChangedEvent(), m_listeners.a);
            Listen(proxy->GetValueChangedEvent(), m_listeners.b);
            Listen(proxy->GetValueChangedEvent(), midiListener);
        };
        // The name is tested before the call because the wrapper is created as an argument of
        // expose; a refused name thus leaves no wrapper without a taker.
        if (Accepts(base + ".channel"))
        {
            expose(".channel", CreateParamValueWrapper(setting, CountInfo(paramName + " Channel", 16.0, 0.0),
                                                       &S::GetChannel, &S::SetChannel, nullptr));
        }
        if (Accepts(base + ".cc"))
        {
            expose(".cc", CreateParamValueWrapper(setting, CountInfo(paramName + " CC", 127.0, 65.0),
                                                  &S::GetNumber, &S::SetNumber, nullptr));
        }
        // The lower and upper limits are separate objects, and nothing here keeps min below max.
        if (Accepts(base + ".min"))
        {
            expose(".min", CreateParamValueWrapper(setting, RangeInfo(param, paramName + " min"), &S::GetMin,
                                                   &S::SetMin, nullptr));
        }
        if (Accepts(base + ".max"))
        {
            expose(".max", CreateParamValueWrapper(setting, RangeInfo(param, paramName + " max"), &S::GetMax,
                                                   &S::SetMax, nullptr));
        }
        if (Accepts(base + ".enabled"))
        {
            const CParamInfo info(kParamTypeBoolean, 0.0, 1.0, 0.0, (paramName + " Enabled").c_str(), nullptr,
                                  nullptr, new DataModel::Objects::CEnumToText("Off;On", 0));
            expose(".enabled",
                   CreateParamValueWrapper(setting, info, &S::IsMIDIEnabled, &S::SetMIDIEnabled, nullptr));
        }
    }
}
} // namespace Orvik::Audio::Plugin
