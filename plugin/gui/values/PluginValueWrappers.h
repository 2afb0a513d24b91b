#pragma once

#include "plugin/IAudioEngineControl.h"
#include "plugin/IConstMIDICCMessage.h"
#include "plugin/ICpuMeter.h"
#include "plugin/IMIDICCSetting.h"
#include "plugin/ITransportControl.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/core/TIValue.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/proxies/CCaptureParamTimerProxy.h"

#include <cstdint>

namespace Orvik::Audio::Plugin
{
// Parameters over the getters (and setters) of the plug-in's plain values,
// each with a copy of the description and owned by the caller. Written
// numbers reach a setter converted for its type: integers and enumerations
// clamped to the type's range and truncated toward zero (a NaN writes
// nothing), booleans true for every number but 0 and NaN. A write fires the
// given change event's owner or the wrapper's own event. With a null object
// the wrapper reads the description's default. Gestures go to the given
// capture, else to the wrapper's own.
DataModel::IConstCaptureParam* CreateConstParamValueWrapper(IConstMIDICCMessage* message,
                                                            const DataModel::Objects::IConstParamInfo& info,
                                                            int (IConstMIDICCMessage::*getter)() const,
                                                            Core::IEventProvider* changed);
DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const Core::TIConstValue<double>* value,
                                                            const DataModel::Objects::IConstParamInfo& info,
                                                            Core::IEventProvider* changed);
DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const Core::TIConstValue<int>* value,
                                                            const DataModel::Objects::IConstParamInfo& info,
                                                            Core::IEventProvider* changed);
DataModel::IConstCaptureParam* CreateConstParamValueWrapper(const ICpuMeter* meter,
                                                            const DataModel::Objects::IConstParamInfo& info,
                                                            double (ICpuMeter::*getter)() const);

// A plain value follows its own change event.
DataModel::ICaptureParam* CreateParamValueWrapper(Core::TIValue<double>* value,
                                                  const DataModel::Objects::IConstParamInfo& info);
DataModel::ICaptureParam* CreateParamValueWrapper(Core::TIValue<bool>* value,
                                                  const DataModel::Objects::IConstParamInfo& info);
// A parameter of its own under another description: it follows the
// parameter's change event and its gestures are the parameter's.
DataModel::ICaptureParam* CreateParamValueWrapper(DataModel::Objects::CCaptureParam* param,
                                                  const DataModel::Objects::IConstParamInfo& info);
DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  int (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(int),
                                                  Core::ICapture* capture);
DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  double (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(double),
                                                  Core::ICapture* capture);
DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  bool (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(bool),
                                                  Core::ICapture* capture);
// The response curve, written as the curve's number.
DataModel::ICaptureParam* CreateParamValueWrapper(IMIDICCSetting* setting,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  DataModel::Objects::EParamValueCurve (IMIDICCSetting::*getter)() const,
                                                  void (IMIDICCSetting::*setter)(int),
                                                  Core::ICapture* capture);
// Wraps the engine's running switch, following its running event.
DataModel::ICaptureParam* CreateParamValueWrapper(IAudioEngineControl* engine,
                                                  const DataModel::Objects::IConstParamInfo& info);
// The transport: switches, tempo and time signature follow the event given;
// the position has none.
DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  bool (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(bool),
                                                  Core::IEventProvider* changed);
DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  int (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(int),
                                                  Core::IEventProvider* changed);
DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  double (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(double),
                                                  Core::IEventProvider* changed);
DataModel::ICaptureParam* CreateParamValueWrapper(ITransportControl* transport,
                                                  const DataModel::Objects::IConstParamInfo& info,
                                                  std::int64_t (ITransportControl::*getter)() const,
                                                  void (ITransportControl::*setter)(std::int64_t));
// The pause switch of a parameter timer proxy.
DataModel::ICaptureParam* CreateParamValueWrapper(DataModel::Objects::CConstCaptureParamTimerProxy* proxy,
                                                  const DataModel::Objects::IConstParamInfo& info);
} // namespace Orvik::Audio::Plugin
