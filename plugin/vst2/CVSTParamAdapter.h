#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/TCommand.h"
#include "system/CMTEventProvider.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
class IMIDICCSetting;
}
namespace Orvik::System
{
class IThreadInvoker;
}

namespace OrvikExt::VSTPlugin
{
class CVSTEffect;

// One host parameter: on the framework side a live parameter value with
// value and gesture events, on the host side normalized values, automation
// and edit gestures. Host calls made off the invoker's thread are posted to
// it; when posting fails they are made directly.
class CVSTParamAdapter
    : public virtual Orvik::DataModel::TICaptureObject<double, Orvik::DataModel::Objects::IConstParamInfo>
{
public:
    // The setting's range and response curve shape the host's 0..1 range;
    // without a setting the description's range is used, linearly.
    CVSTParamAdapter(CVSTEffect* effect, const Orvik::DataModel::Objects::IConstParamInfo& info,
                     Orvik::Audio::Plugin::IMIDICCSetting* setting, int hostIndex,
                     Orvik::System::IThreadInvoker* invoker);
    CVSTParamAdapter(const CVSTParamAdapter&) = delete;
    CVSTParamAdapter& operator=(const CVSTParamAdapter&) = delete;

    double ToNormalized(double plain) const;
    double ToPlain(double normalized) const;

    // Every value stored is finite and within the description's range: one
    // that is not finite becomes the default, others are clamped.

    // Host side.
    double GetNormalized() const { return ToNormalized(m_plainValue.load()); }
    // The host's setParameter: follows the host without calling it back. A
    // position that is not finite sets the default.
    void SetNormalized(double normalized);
    // The effect's own paths (text entry, output refresh): tells the host
    // through setParameter, never as automation.
    void SetPlainValue(double value);

    // Framework side. The value is written on the host's and the GUI's
    // threads and read by the audio thread.
    double GetValue() const override { return m_plainValue.load(); }
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;
    bool IsCaptured() const override { return m_inGesture; }
    const Orvik::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override;
    void SetValueFromText(const char* text) override;
    Orvik::Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Orvik::Core::IEventProvider& GetBeginCaptureEvent() override { return m_captureBegun; }
    Orvik::Core::IEventProvider& GetEndCaptureEvent() override { return m_captureEnded; }

    void SetNotificationsEnabled(bool enabled) { m_notificationsEnabled = enabled; }
    // Later changes make no host calls.
    void Detach();

private:
    void CallBeginEdit();
    void CallEndEdit();
    // Posts the host call to the invoker when there is one and the caller is
    // not on its thread; false when the caller must make it directly.
    bool Post(Orvik::Core::ICommand* command);
    void GetRange(double& a, double& b) const;

    Orvik::Core::TCommand<CVSTParamAdapter> m_beginEditCommand;
    Orvik::Core::TCommand<CVSTParamAdapter> m_endEditCommand;
    bool m_notificationsEnabled = true;
    int m_hostIndex;
    // Cleared by Detach on the host's thread while the message loop may be
    // delivering a value: each use reads them once.
    std::atomic<CVSTEffect*> m_effect;
    Orvik::DataModel::Objects::CParamInfo m_info;
    Orvik::Audio::Plugin::IMIDICCSetting* m_setting;
    // The host fires them on its own threads while listeners (a skin hosting
    // the effect as a plug-in) come and go on the GUI thread.
    Orvik::System::CMTEventProvider m_valueChanged;
    Orvik::System::CMTEventProvider m_captureBegun;
    Orvik::System::CMTEventProvider m_captureEnded;
    bool m_inGesture = false;
    std::atomic<double> m_plainValue;
    std::atomic<Orvik::System::IThreadInvoker*> m_invoker;
};
} // namespace OrvikExt::VSTPlugin
