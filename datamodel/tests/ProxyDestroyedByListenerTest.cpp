/*
 * Checks that a call into a proxy can finish after a listener has deleted that proxy in the middle
 * of it. Each test builds a source, a proxy on it and a listener that resets the owning pointer,
 * then triggers the chosen event by draining a queue, reading, writing, ticking a timer or
 * executing. A null pointer afterwards proves that the event fired at all. Sources, invokers,
 * queues and timers are declared before the proxy, because it is given pointers to them.
 */
#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/proxies/CCaptureParamTimerProxy.h"
#include "datamodel/proxies/CConstActionMTProxy.h"
#include "datamodel/proxies/CaptureObjectMTProxies.h"
#include "datamodel/tests/ProxyTestSupport.h"

#include "system/CMutexThreadInvoker.h"
#include "testsupport/CManualTimerProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A view rebuilt on a value change deletes the proxy it was bound to from
// inside the proxy's own event. The proxy must touch nothing of itself
// afterwards, its lock included (run under ASan).
namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::Core::IEventProvider;
using Orvik::DataModel::Testing::CallCommand;
using Orvik::DataModel::Testing::CTargetQueue;
using Orvik::TestSupport::CManualTimerProvider;

// Connects a listener that deletes the proxy, once, to the event chosen.
template <class Proxy> class CDeletingListener
{
public:
    // The pointer is held by reference, so the unique_ptr must outlive the listener. After the
    // first firing it is null, and a further reset does nothing.
    CDeletingListener(std::unique_ptr<Proxy>& proxy, IEventProvider& event)
        : m_listener([&proxy] { proxy.reset(); })
    {
        event.AddListener(&m_listener);
    }

private:
    CallCommand m_listener;
};

struct CaptureProxyCase
{
    const char* name;
    bool pushMode;
    std::function<IEventProvider&(CCaptureParamMTProxy&)> event;
    // Drives the proxy into the event; returns what the read answered.
    std::function<std::string(std::unique_ptr<CCaptureParamMTProxy>&, CTargetQueue&)> drive;
};

TEST(ProxyDestroyedByListener, CaptureProxyUpdateAndPullReads)
{
    const auto valueEvent = [](CCaptureParamMTProxy& proxy) -> IEventProvider&
    { return proxy.GetValueChangedEvent(); };
    // The two push cases have no read to check, so they drain the queue and answer a fixed 0.5;
    // what counts there is the null pointer. The pull cases compare a real read:
    // std::to_string(0.5) gives 0.500000, cut to its first three characters.
    const CaptureProxyCase cases[] = {
        {"posted update, value event", true, valueEvent,
         [](auto&, CTargetQueue& target)
         {
             target.Drain();
             return std::string("0.5");
         }},
        {"posted update, description event", true,
         [](CCaptureParamMTProxy& proxy) -> IEventProvider& { return proxy.GetInfo().GetEventProvider(); },
         [](auto&, CTargetQueue& target)
         {
             target.Drain();
             return std::string("0.5");
         }},
        {"pull-mode GetValue", false, valueEvent,
         [](std::unique_ptr<CCaptureParamMTProxy>& proxy, CTargetQueue&)
         { return std::to_string(proxy->GetValue()).substr(0, 3); }},
        {"pull-mode GetValueAsText", false, valueEvent,
         [](std::unique_ptr<CCaptureParamMTProxy>& proxy, CTargetQueue&)
         {
             // The text arrives as an array the caller must free, and it has to stay readable
             // although the proxy is gone by now.
             const std::unique_ptr<char[]> text(proxy->GetValueAsText());
             return std::string(text.get()).substr(0, 3);
         }},
    };
    for (const CaptureProxyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMTCaptureParam source;
        source.GetWritableInfo().SetMax(1.0);
        Orvik::System::CMutexThreadInvoker invoker;
        CTargetQueue target;
        // With a target queue the proxy posts its updates there; with a null target it fetches
        // from the source when it is read.
        auto proxy =
            std::make_unique<CCaptureParamMTProxy>(&source, c.pushMode ? &target : nullptr, &invoker);
        const CDeletingListener<CCaptureParamMTProxy> deleting(proxy, c.event(*proxy));
        // Neither change may fire the proxy's event yet: the pull cases call through the pointer
        // in drive, which would be null if the deletion had already happened here. Value and name
        // both change before the drain, so that either event of the push cases has a reason to
        // fire.
        source.SetValue(0.5);
        source.GetWritableInfo().SetName("Gain");
        EXPECT_EQ(c.drive(proxy, target), "0.5");
        EXPECT_EQ(proxy, nullptr);
    }
}

TEST(ProxyDestroyedByListener, CaptureProxyWriteAndGestureThroughAMutexInvoker)
{
    // With the mutex invoker the source fires on the caller's thread, and one
    // of its own listeners deletes the proxy inside the write.
    for (const int step : {0, 1, 2})
    {
        SCOPED_TRACE(step);
        CMTCaptureParam source;
        source.GetWritableInfo().SetMax(1.0);
        Orvik::System::CMutexThreadInvoker invoker;
        auto proxy = std::make_unique<CCaptureParamMTProxy>(&source, nullptr, &invoker);
        // The listener sits on the source's event, not the proxy's, so the deletion happens while
        // the proxy's own write or gesture call is still on the stack.
        IEventProvider& event = step == 0   ? source.GetValueChangedEvent()
                                : step == 1 ? source.GetBeginCaptureEvent()
                                            : source.GetEndCaptureEvent();
        const CDeletingListener<CCaptureParamMTProxy> deleting(proxy, event);
        if (step == 2)
        {
            // The source begins the capture directly, and the proxy is then refreshed and asked,
            // so that there is a capture to end when EndCapture is called on the proxy.
            source.BeginCapture();
            proxy->UpdateProxyValue();
            proxy->IsCaptured();
        }
        if (step == 0)
        {
            proxy->SetValue(0.5);
        }
        else if (step == 1)
        {
            proxy->BeginCapture();
        }
        else
        {
            proxy->EndCapture();
        }
        EXPECT_EQ(proxy, nullptr);
    }
}

TEST(ProxyDestroyedByListener, TimerProxyTickAtEachOfItsEvents)
{
    for (const char* event : {"begin", "value", "end"})
    {
        SCOPED_TRACE(event);
        CMTCaptureParam source;
        source.GetWritableInfo().SetMax(1.0);
        CManualTimerProvider timers;
        auto proxy = std::make_unique<CCaptureParamTimerProxy>(&source, &timers);
        // A std::string makes the tests below compare characters; two const char pointers would
        // compare addresses.
        const std::string name = event;
        IEventProvider& chosen = name == "begin"   ? proxy->GetBeginCaptureEvent()
                                 : name == "value" ? proxy->GetValueChangedEvent()
                                                   : proxy->GetEndCaptureEvent();
        const CDeletingListener<CCaptureParamTimerProxy> deleting(proxy, chosen);
        if (name == "end")
        {
            // The begin gets a tick of its own, so the tick below has only the end to report.
            source.BeginCapture();
            timers.Tick();
            source.EndCapture();
        }
        else
        {
            // Begin and value change are both pending for the same tick, so whichever listener
            // deletes the proxy, the tick has to cope with the other change too.
            source.BeginCapture();
            source.SetValue(0.5);
        }
        timers.Tick();
        EXPECT_EQ(proxy, nullptr);
    }
}

TEST(ProxyDestroyedByListener, TimerProxyWriteWhoseSourceListenerDeletesIt)
{
    CMTCaptureParam source;
    source.GetWritableInfo().SetMax(1.0);
    CManualTimerProvider timers;
    auto proxy = std::make_unique<CCaptureParamTimerProxy>(&source, &timers);
    CallCommand deleting([&] { proxy.reset(); });
    source.GetValueChangedEvent().AddListener(&deleting);
    // The write reaches the source without a tick, so the source's listener deletes the proxy
    // inside SetValue.
    proxy->SetValue(0.5);
    EXPECT_EQ(proxy, nullptr);
    // The source outlives the command, which is declared later, so the pointer to it is taken out
    // before the command goes.
    source.GetValueChangedEvent().RemoveAllOf(&deleting);
}

// An action whose proxy is deleted by a listener of its enable event (in a
// posted update) or of its executing event (as it starts executing).
TEST(ProxyDestroyedByListener, ActionProxyUpdateAndExecute)
{
    for (const bool onExecute : {false, true})
    {
        SCOPED_TRACE(onExecute ? "execute" : "update");
        int runs = 0;
        CallCommand run([&] { ++runs; });
        CAction action(&run, false);
        Orvik::System::CMutexThreadInvoker invoker;
        CTargetQueue target;
        auto proxy = std::make_unique<CConstActionMTProxy>(&action, &target, &invoker);
        const CDeletingListener<CConstActionMTProxy> deleting(
            proxy, onExecute ? proxy->GetExecutingChangedEvent() : proxy->GetEnableChangedEvent());
        if (onExecute)
        {
            // The executing event fires before the command runs, so deleting the proxy there also
            // stops the run, and runs stays 0.
            proxy->Execute();
        }
        else
        {
            // The name changes as well, so the posted work carries a second change besides the one
            // whose listener deletes the proxy.
            action.SetEnabled(false);
            action.GetActionInfo().SetName("Gone");
            target.Drain();
        }
        EXPECT_EQ(proxy, nullptr);
        EXPECT_EQ(runs, 0);
    }
}
} // namespace
