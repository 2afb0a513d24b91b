/*
 * Checks the wrapper that turns a member function into an action with a running state and an
 * enabled state. CWorker is the wrapped object: it counts its calls, can execute its own wrapper
 * from within a call and has a flag the wrapper may mirror. CCounter listens to the wrapper's
 * events. A wrapper gets the object and the method, and optionally pointers for reading, observing
 * and setting the enabled state.
 */
#include "skin/model/TActionWrapper.h"

#include "datamodel/core/CCapture.h"
#include "foundation/core/CEventProvider.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Objects
{
namespace
{
struct CCounter : public Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

// An object whose operation can execute its own wrapper again, with an
// enabled state of its own.
class CWorker
{
public:
    // The wrapper pointer must be set before the first call. reenter is lowered before the nested
    // call, which bounds the recursion: a value of 2 gives three calls.
    void Work()
    {
        ++work;
        runningSeen = runningSeen && wrapper->IsExecuting();
        if (reenter > 0)
        {
            --reenter;
            wrapper->Execute();
        }
    }
    bool IsOn() const { return on; }
    // Notifies on each call, even for an unchanged state. Tests assign the field directly when
    // they want a change without an event.
    void SetOn(bool state)
    {
        on = state;
        changed.Notify();
    }
    Core::IEventProvider& GetChanged() { return changed; }

    TActionWrapper<CWorker>* wrapper = nullptr;
    int work = 0;
    int reenter = 0;
    bool runningSeen = true;
    bool on = true;
    Core::CEventProvider changed;
};

TEST(ActionWrapperTest, ANestedExecutionAnnouncesOnlyTheOutermostStartAndEnd)
{
    CWorker worker;
    TActionWrapper<CWorker> wrapper(&worker, &CWorker::Work);
    worker.wrapper = &wrapper;
    worker.reenter = 2;
    CCounter running;
    wrapper.GetExecutingChangedEvent().AddListener(&running);
    wrapper.Execute();
    EXPECT_EQ(worker.work, 3);
    EXPECT_TRUE(worker.runningSeen);
    EXPECT_EQ(running.runs, 2);
    EXPECT_FALSE(wrapper.IsExecuting());
}

TEST(ActionWrapperTest, WithoutMirrorTheWrapperKeepsItsOwnEnabledFlag)
{
    Core::CCapture capture;
    TActionWrapper<Core::ICapture> begin(&capture, &Core::ICapture::BeginCapture);
    CCounter changes;
    begin.GetEnableChangedEvent().AddListener(&changes);
    begin.SetEnabled(false);
    begin.SetEnabled(false);
    EXPECT_EQ(changes.runs, 1);
    EXPECT_FALSE(begin.IsEnabled());
    // Being disabled does not stop Execute: the capture is still begun.
    begin.Execute();
    EXPECT_TRUE(capture.IsCaptured());
    EXPECT_EQ(begin.GetInfo().GetName(), std::string());
}

TEST(ActionWrapperTest, AMirroredStateIsReadOnEveryQueryAndRelayed)
{
    CWorker worker;
    // The inner scope destroys the wrapper before the worker, so the last SetOn shows that
    // relaying has ended and the count stays at 2.
    CCounter changes;
    {
        TActionWrapper<CWorker> wrapper(&worker, &CWorker::Work, &CWorker::IsOn, &CWorker::GetChanged,
                                        &CWorker::SetOn);
        wrapper.GetEnableChangedEvent().AddListener(&changes);
        wrapper.SetEnabled(false);
        EXPECT_FALSE(worker.on);
        EXPECT_EQ(changes.runs, 1);
        worker.on = true;
        EXPECT_TRUE(wrapper.IsEnabled());
        // The flag was refreshed to true by the read: setting true does nothing.
        worker.on = false;
        wrapper.SetEnabled(true);
        EXPECT_FALSE(worker.on);
        worker.SetOn(true);
        EXPECT_EQ(changes.runs, 2);
    }
    worker.SetOn(false);
    EXPECT_EQ(changes.runs, 2);
}

TEST(ActionWrapperTest, ASetterWithoutEventFiresTheWrappersOwnEvent)
{
    CWorker worker;
    TActionWrapper<CWorker> wrapper(&worker, &CWorker::Work, &CWorker::IsOn, nullptr, &CWorker::SetOn);
    CCounter changes;
    wrapper.GetEnableChangedEvent().AddListener(&changes);
    // With no event to relay, the wrapper has to notify its listeners itself after calling the
    // setter.
    wrapper.SetEnabled(false);
    EXPECT_EQ(changes.runs, 1);
    EXPECT_FALSE(worker.on);
}
} // namespace
} // namespace Orvik::DataModel::Objects
