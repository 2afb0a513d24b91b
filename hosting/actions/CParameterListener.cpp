/*
 * Turns the events of a hosted parameter into posts to the invoker, using two sets of member
 * commands. The first set is registered with the events and runs where they fire; the second is
 * what Post queues, and it calls the virtual handlers. Disconnect removes the first set, and
 * DeleteLater then queues the deletion behind the posts already made.
 */
#include "hosting/actions/CParameterListener.h"

#include "system/IThreadInvoker.h"

#include <memory>

namespace Orvik::Audio::PluginHost
{
namespace
{
// Owns a listener and frees it when the invoker deletes the command, whether
// it ran or was refused or discarded.
class CDeleteListener : public Core::ICommand
{
public:
    explicit CDeleteListener(CParameterListener* listener) : m_listener(listener) {}
    void Execute() override { m_listener.reset(); }

private:
    std::unique_ptr<CParameterListener> m_listener;
};
} // namespace

CParameterListener::CParameterListener(System::IThreadInvoker& invoker, DataModel::ICaptureParam& hosted)
    : m_hosted(&hosted), m_invoker(invoker)
{
    hosted.GetBeginCaptureEvent().AddListener(&m_onGestureBegin);
    hosted.GetValueChangedEvent().AddListener(&m_onValueChanged);
    hosted.GetEndCaptureEvent().AddListener(&m_onGestureEnd);
}

CParameterListener::~CParameterListener() = default;

void CParameterListener::Disconnect()
{
    if (m_hosted == nullptr)
    {
        return;
    }
    m_hosted->GetBeginCaptureEvent().RemoveAllOf(&m_onGestureBegin);
    m_hosted->GetValueChangedEvent().RemoveAllOf(&m_onValueChanged);
    m_hosted->GetEndCaptureEvent().RemoveAllOf(&m_onGestureEnd);
    // Null marks the listener as disconnected, so a second call returns at the test above.
    m_hosted = nullptr;
}

void CParameterListener::DeleteLater(CParameterListener* listener, System::IThreadInvoker* invoker)
{
    if (invoker == nullptr)
    {
        delete listener;
        return;
    }
    invoker->InvokeAsync(new CDeleteListener(listener), true);
}

void CParameterListener::OnGestureBegin()
{
    Post(m_handleGestureBegin);
}

void CParameterListener::OnValueChanged()
{
    Post(m_handleValueChanged);
}

void CParameterListener::OnGestureEnd()
{
    Post(m_handleGestureEnd);
}

void CParameterListener::Post(Core::ICommand& handler)
{
    if (m_enabled.load())
    {
        // False, unlike in DeleteLater: the handler is a member of the listener, so the invoker
        // must not delete it.
        m_invoker.InvokeAsync(&handler, false);
    }
}
} // namespace Orvik::Audio::PluginHost
