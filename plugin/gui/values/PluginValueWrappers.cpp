#include "plugin/gui/values/PluginValueWrappers.h"

#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

namespace Orvik::Audio::Plugin
{
using DataModel::MakeCaptureValueWrapper;
using DataModel::MakeConstCaptureValueWrapper;
using DataModel::Objects::IConstParamInfo;

DataModel::IConstCaptureParam* CreateConstParamValueWrapper(IConstMIDICCMessage* message,
                                                            const IConstParamInfo& info,
                                                            int (IConstMIDICCMessage::*getter)() const,
                                                            Core::IEventProvider* changed)
{
    return MakeConstCaptureValueWrapper(message, info, getter, changed, nullptr);
}

DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const Core::TIConstValue<double>* value,
                                                            const IConstParamInfo& info,
                                                            Core::IEventProvider* changed)
{
    return MakeConstCaptureValueWrapper(const_cast<Core::TIConstValue<double>*>(value), info,
                                        &Core::TIConstValue<double>::GetValue, changed, nullptr);
}

DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const ICpuMeter* meter,
                                                            const IConstParamInfo& info,
                                                            double (ICpuMeter::*getter)() const)
{
    return MakeConstCaptureValueWrapper(const_cast<ICpuMeter*>(meter), info, getter, nullptr, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(Core::TIValue<double>* value, const IConstParamInfo& info)
{
    return MakeCaptureValueWrapper(value, info, &Core::TIValue<double>::GetValue,
                                   &Core::TIValue<double>::SetValue,
                                   value != nullptr ? &value->GetValueChangedEvent() : nullptr, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting, const IConstParamInfo& info,
                                                  int (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(int),
                                                  Core::ICapture* capture)
{
    return MakeCaptureValueWrapper(setting, info, getter, setter,
                                   setting != nullptr ? &setting->GetChangedEvent() : nullptr, capture);
}

DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting, const IConstParamInfo& info,
                                                  double (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(double),
                                                  Core::ICapture* capture)
{
    return MakeCaptureValueWrapper(setting, info, getter, setter,
                                   setting != nullptr ? &setting->GetChangedEvent() : nullptr, capture);
}

DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting, const IConstParamInfo& info,
                                                  bool (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(bool),
                                                  Core::ICapture* capture)
{
    return MakeCaptureValueWrapper(setting, info, getter, setter,
                                   setting != nullptr ? &setting->GetChangedEvent() : nullptr, capture);
}

DataModel::ICaptureParam* CreateParamValueWrapper(IAudioEngineControl* engine, const IConstParamInfo& info)
{
    return MakeCaptureValueWrapper(engine, info, &IAudioEngineControl::IsRunning,
                                   &IAudioEngineControl::SetRunning,
                                   engine != nullptr ? &engine->GetRunningChangedEvent() : nullptr, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport, const IConstParamInfo& info,
                                                  bool (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(bool),
                                                  Core::IEventProvider* changed)
{
    return MakeCaptureValueWrapper(transport, info, getter, setter, changed, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport, const IConstParamInfo& info,
                                                  int (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(int),
                                                  Core::IEventProvider* changed)
{
    return MakeCaptureValueWrapper(transport, info, getter, setter, changed, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport, const IConstParamInfo& info,
                                                  double (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(double),
                                                  Core::IEventProvider* changed)
{
    return MakeCaptureValueWrapper(transport, info, getter, setter, changed, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport, const IConstParamInfo& info,
                                                  std::int64_t (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(std::int64_t))
{
    return MakeCaptureValueWrapper(transport, info, getter, setter, nullptr, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(DataModel::Objects::CConstCaptureParamTimerProxy* proxy,
                                                  const IConstParamInfo& info)
{
    return MakeCaptureValueWrapper(proxy, info, &DataModel::Objects::CConstCaptureParamTimerProxy::IsPaused,
                                   &DataModel::Objects::CConstCaptureParamTimerProxy::SetPaused, nullptr,
                                   nullptr);
}
} // namespace Orvik::Audio::Plugin
