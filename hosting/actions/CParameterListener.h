#pragma once

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/TCommand.h"

#include <atomic>

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::Audio::PluginHost
{
// Watches one hosted parameter and moves its gesture begin, value change and
// gesture end, which the plug-in may fire on any thread, onto the GUI thread,
// where a subclass handles them. Every notification is posted, also from the
// GUI thread, so handlers run later and in order.
//
// The posted commands are members: an owner calls Disconnect, then deletes
// the listener through the same invoker (DeleteLater), so that whatever was
// posted before runs first and finds the listener disconnected.
class CParameterListener
{
public:
    // Connects to the hosted parameter's events; the invoker must not be null.
    CParameterListener(System::IThreadInvoker& invoker, DataModel::ICaptureParam& hosted);
    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;
    // Does not disconnect.
    virtual ~CParameterListener();

    virtual void Disconnect();
    // While disabled, nothing is posted; posts made before still run.
    void SetEnabled(bool enabled) { m_enabled.store(enabled); }

    // Deletes the listener on the invoker's thread after what is queued, or
    // at once without an invoker; also when the invoker refuses the post.
    static void DeleteLater(CParameterListener* listener, System::IThreadInvoker* invoker);

protected:
    DataModel::ICaptureParam* GetHostedParam() const { return m_hosted; }

    virtual void HandleGestureBegin() {}
    virtual void HandleValueChanged() {}
    virtual void HandleGestureEnd() {}

private:
    void OnGestureBegin();
    void OnValueChanged();
    void OnGestureEnd();
    void Post(Core::ICommand& handler);

    DataModel::ICaptureParam* m_hosted;
    std::atomic<bool> m_enabled{true};
    Core::TCommand<CParameterListener> m_onGestureBegin{this, &CParameterListener::OnGestureBegin};
    Core::TCommand<CParameterListener> m_onValueChanged{this, &CParameterListener::OnValueChanged};
    Core::TCommand<CParameterListener> m_onGestureEnd{this, &CParameterListener::OnGestureEnd};
    Core::TCommand<CParameterListener> m_handleGestureBegin{this, &CParameterListener::HandleGestureBegin};
    Core::TCommand<CParameterListener> m_handleValueChanged{this, &CParameterListener::HandleValueChanged};
    Core::TCommand<CParameterListener> m_handleGestureEnd{this, &CParameterListener::HandleGestureEnd};
    System::IThreadInvoker& m_invoker;
};
} // namespace Orvik::Audio::PluginHost
