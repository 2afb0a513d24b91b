#pragma once

#include "datamodel/links/IDisconnectAndPause.h"
#include "foundation/core/ICommand.h"
#include "system/CPostedWorkGuard.h"

namespace Orvik::Core
{
class ICapture;
class IEventProvider;
} // namespace Orvik::Core

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::DataModel::Objects
{
class IConstAction;
}

namespace Orvik::AppEngine
{
// The value a trigger asks before it runs (an ACTION_TRIGGER's condition).
class ITriggerCondition
{
public:
    virtual double GetValue() const = 0;
    virtual ~ITriggerCondition() = default;
};

// Runs an action whenever an event of the model fires: only while the
// condition (when set) is non-zero, at once or posted to the model's thread
// invoker. Events that arrive while paused collapse into one run when the
// trigger is resumed. A run that happens during a user gesture is bracketed by
// a capture of its own, so its changes group with the gesture.
//
// Posted runs go through a guard that Disconnect revokes: a run queued for a
// trigger that was disconnected (or deleted) never reaches it, and the
// captures such runs began are ended by Disconnect. The model disconnects a
// trigger before it deletes it; the pending, paused and depth fields are
// touched only from the model's threads.
class CActionTrigger : public virtual DataModel::IDisconnectAndPause, public virtual Core::ICommand
{
public:
    CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* userCapture);
    CActionTrigger(const CActionTrigger&) = delete;
    CActionTrigger& operator=(const CActionTrigger&) = delete;
    ~CActionTrigger() override;

    void SetEventProvider(Core::IEventProvider* provider);
    void SetAction(DataModel::Objects::IConstAction* action);
    void SetAsynchronous(bool asynchronous) { m_asynchronous = asynchronous; }
    void SetCondition(const ITriggerCondition* condition) { m_condition = condition; }

    // The event fired.
    void Execute() override;
    void RunAction();
    void SetPaused(bool paused) override;
    void Disconnect() override;

    bool IsPaused() const { return m_paused; }
    bool IsPending() const { return m_pending; }
    int GetCaptureDepth() const { return m_captureDepth; }

private:
    class CPostedRun;

    void EndCaptures();

    Core::IEventProvider* m_eventProvider = nullptr;
    DataModel::Objects::IConstAction* m_action = nullptr;
    bool m_paused = false;
    bool m_pending = false;
    bool m_asynchronous = false;
    System::IThreadInvoker* m_invoker;
    const ITriggerCondition* m_condition = nullptr;
    Core::ICapture* m_userCapture;
    int m_captureDepth = 0;
    // Last, so that posted runs are dropped before the fields go.
    System::CPostedWorkGuard m_postedRuns;
};
} // namespace Orvik::AppEngine
