/*
 * Turns getters and setters of plug-in objects into parameters by handing them to
 * MakeCaptureValueWrapper or, for read-only values, MakeConstCaptureValueWrapper. The overloads
 * mainly settle two things: which event announces changes and which capture receives the gestures.
 * An event is taken from the object itself, given by the caller, or left null so that the wrapper
 * uses its own. Objects may be null, so an event is fetched from one only after a check. The
 * wrappers refer to the object by pointer, and the caller owns the wrapper returned.
 */
#include "plugin/gui/values/PluginValueWrappers.h"

#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

namespace Orvik::Audio::Plugin
{
using DataModel::MakeCaptureValueWrapper;
using DataModel::MakeConstCaptureValueWrapper;
using DataModel::Objects::IConstParamInfo;

namespace
{
// Shared body of the read-only double and int overloads. The event comes from the caller, and a
// null one means that changes of the value are not announced.
template <class V>
DataModel::IConstCaptureParam* WrapConstValue(const Core::TIConstValue<V>* value, const IConstParamInfo& info,
                                              Core::IEventProvider* changed)
{
    // The const is cast away only to form the pointer passed on; the one member function bound to
    // it is a const getter, so the value is not modified through it.
    return MakeConstCaptureValueWrapper(const_cast<Core::TIConstValue<V>*>(value), info,
                                        &Core::TIConstValue<V>::GetValue, changed, nullptr);
}

// Shared body of the writable double and bool overloads. The value brings its own event, so a
// change made elsewhere reaches the wrapper's listeners too.
template <class V>
DataModel::ICaptureParam* WrapValue(Core::TIValue<V>* value, const IConstParamInfo& info)
{
    // The check comes first because calling GetValueChangedEvent on a null value would be
    // undefined; a null value goes on with a null event.
    return MakeCaptureValueWrapper(value, info, &Core::TIValue<V>::GetValue, &Core::TIValue<V>::SetValue,
                                   value != nullptr ? &value->GetValueChangedEvent() : nullptr, nullptr);
}

// A field of a MIDI CC setting, following the setting's change event.
template <class V, class S>
DataModel::ICaptureParam* WrapSetting(IMIDICCSetting* setting, const IConstParamInfo& info,
                                      V (IMIDICCSetting::*getter)() const, void (IMIDICCSetting::*setter)(S),
                                      Core::ICapture* capture)
{
    // V and S are separate because the curve is read as an enumeration but written as an int; for
    // the other fields they are the same type. The event belongs to the setting as a whole, so it
    // does not tell which field changed.
    return MakeCaptureValueWrapper(setting, info, getter, setter,
                                   setting != nullptr ? &setting->GetChangedEvent() : nullptr, capture);
}
} // namespace

// The getter selects the field of the message. The interface pointer is not const here, so no cast
// is needed.
DataModel::IConstCaptureParam* CreateConstParamValueWrapper(IConstMIDICCMessage* message,
                                                            const IConstParamInfo& info,
                                                            int (IConstMIDICCMessage::*getter)() const,
                                                            Core::IEventProvider* changed)
{
    return MakeConstCaptureValueWrapper(message, info, getter, changed, nullptr);
}

// The public overloads name their types one by one, which keeps the templates and the header of
// the wrapper maker out of the callers' includes.
DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const Core::TIConstValue<double>* value,
                                                            const IConstParamInfo& info,
                                                            Core::IEventProvider* changed)
{
    return WrapConstValue(value, info, changed);
}

DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const Core::TIConstValue<int>* value,
                                                            const IConstParamInfo& info,
                                                            Core::IEventProvider* changed)
{
    return WrapConstValue(value, info, changed);
}

// No event is passed, so a new load is not announced and a display has to read the value again by
// itself.
DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const ICpuMeter* meter,
                                                            const IConstParamInfo& info,
                                                            double (ICpuMeter::*getter)() const)
{
    return MakeConstCaptureValueWrapper(const_cast<ICpuMeter*>(meter), info, getter, nullptr, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(Core::TIValue<double>* value, const IConstParamInfo& info)
{
    return WrapValue(value, info);
}

// Written numbers become a switch and read back as 0 or 1: 0.5 sets the flag and then reads as 1,
// while NaN clears it.
DataModel::ICaptureParam* CreateParamValueWrapper(Core::TIValue<bool>* value, const IConstParamInfo& info)
{
    return WrapValue(value, info);
}

DataModel::ICaptureParam* CreateParamValueWrapper(DataModel::Objects::CCaptureParam* param,
                                                  const IConstParamInfo& info)
{
    using Param = DataModel::Objects::CCaptureParam;
    // The parameter is passed twice, first as the source of the value and last as the capture, so
    // that BeginCapture on the wrapper marks the parameter itself as captured. If it is null, both
    // are null and the gestures stay with the wrapper.
    return MakeCaptureValueWrapper(param, info, &Param::GetValue, &Param::SetValue,
                                   param != nullptr ? &param->GetValueChangedEvent() : nullptr, param);
}

// Getter and setter must belong to the same field. All int fields share these signatures, so the
// compiler accepts a mixed pair, and the wrapper would then read one field and write another.
DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting, const IConstParamInfo& info,
                                                  int (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(int),
                                                  Core::ICapture* capture)
{
    return WrapSetting(setting, info, getter, setter, capture);
}

DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting, const IConstParamInfo& info,
                                                  double (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(double),
                                                  Core::ICapture* capture)
{
    return WrapSetting(setting, info, getter, setter, capture);
}

DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting, const IConstParamInfo& info,
                                                  bool (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(bool),
                                                  Core::ICapture* capture)
{
    return WrapSetting(setting, info, getter, setter, capture);
}

// The setter takes an int, so the written number is limited by the range of int and not by the
// last curve: 8.0 arrives as 8, but 1e12 as the largest int. Checking for a known curve is not
// done here.
DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting, const IConstParamInfo& info,
                                                  DataModel::Objects::EParamValueCurve (IMIDICCSetting::*getter)()
                                                      const,
                                                  void (IMIDICCSetting::*setter)(int), Core::ICapture* capture)
{
    return WrapSetting(setting, info, getter, setter, capture);
}

// The getter and setter are fixed here, so the caller supplies only the engine and the
// description.
DataModel::ICaptureParam* CreateParamValueWrapper(IAudioEngineControl* engine, const IConstParamInfo& info)
{
    return MakeCaptureValueWrapper(engine, info, &IAudioEngineControl::IsRunning,
                                   &IAudioEngineControl::SetRunning,
                                   engine != nullptr ? &engine->GetRunningChangedEvent() : nullptr, nullptr);
}

// The event is passed on as a pointer and not touched here, so it may be null even with a valid
// transport. Listeners then hear of writes made through the wrapper, but not of changes the
// transport makes itself.
DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport, const IConstParamInfo& info,
                                                  bool (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(bool),
                                                  Core::IEventProvider* changed)
{
    return MakeCaptureValueWrapper(transport, info, getter, setter, changed, nullptr);
}

// With a null transport the description's default is read and writes are lost, though each one
// still notifies.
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

// Takes no event, so listeners hear of writes through the wrapper while a moving position has to
// be read again. The position is read as a double, which is exact up to 2 to the power of 53 and
// rounded beyond that.
DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport, const IConstParamInfo& info,
                                                  std::int64_t (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(std::int64_t))
{
    return MakeCaptureValueWrapper(transport, info, getter, setter, nullptr, nullptr);
}

DataModel::ICaptureParam* CreateParamValueWrapper(DataModel::Objects::CConstCaptureParamTimerProxy* proxy,
                                                  const IConstParamInfo& info)
{
    // The switch reads 1 while paused, not while running. Without an event, a pause set directly
    // on the proxy is seen at the next read but not announced.
    return MakeCaptureValueWrapper(proxy, info, &DataModel::Objects::CConstCaptureParamTimerProxy::IsPaused,
                                   &DataModel::Objects::CConstCaptureParamTimerProxy::SetPaused, nullptr,
                                   nullptr);
}
} // namespace Orvik::Audio::Plugin
