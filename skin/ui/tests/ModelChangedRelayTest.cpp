/*
 * Checks that a model change raised on a worker thread reaches a listener of the skin widget only
 * when the window thread pumps its queue, and that relays still queued when the widget is
 * destroyed do nothing. Both tests begin servicing before the worker starts.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "foundation/core/INotify.h"
#include "foundation/core/TCommand.h"
#include "windowing/core/Servicing.h"

#include <thread>

namespace Orvik::AppEngine::Testing
{
class ModelChangedRelayTest : public SkinWidgetTest
{
protected:
    void FireFromAnotherThread(int times)
    {
        auto* notify = dynamic_cast<Core::INotify*>(widget->GetSkinData().GetModel().GetStateChangedEvent());
        ASSERT_NE(notify, nullptr);
        std::thread other(
            [notify, times]
            {
                for (int i = 0; i < times; ++i)
                    notify->Notify();
            });
        // Joining here means every notification has been raised before the test reads its counter
        // or destroys the widget.
        other.join();
    }
};

TEST_F(ModelChangedRelayTest, ChangesOnAnotherThreadArriveOnTheWindowThread)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN/>", 1.0, false));
    Attach();
    CNotifyCounter changed;
    widget->GetModelChangedEvent().Connect(&changed);
    // Posts from other threads reach a thread that services its queue.
    wl::BeginServicing();
    FireFromAnotherThread(3);
    // Still zero after the join, because the relays wait for this thread to pump.
    EXPECT_EQ(changed.count, 0);
    wl::headless::Pump();
    EXPECT_EQ(changed.count, 3);
    wl::EndServicing();
    widget->GetModelChangedEvent().RemoveAllOf(&changed);
}

TEST_F(ModelChangedRelayTest, RelaysStillQueuedWhenTheWidgetGoesRunNothing)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN/>", 1.0, false));
    Attach();
    wl::BeginServicing();
    FireFromAnotherThread(5);
    widget.reset();
    wl::headless::Pump();
    wl::EndServicing();
}
} // namespace Orvik::AppEngine::Testing
