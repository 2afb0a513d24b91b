/*
 * Checks how commands are attached to events and detached again, by counting how often a small
 * command runs. A connector attaches its command on construction and detaches it on Disconnect,
 * while a multiplexer passes the notifications of two sources on to its own listeners. The tests
 * fire the sources by hand and then compare the counts.
 */
#include "skin/parser/skinmodel/CEventConnector.h"
#include "skin/parser/skinmodel/CEventProviderMux.h"

#include "datamodel/core/CCapture.h"

#include "foundation/core/CEventProvider.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orvik::AppEngine::CEventConnector;
using Orvik::Core::CCapture;
using Orvik::Core::CEventProvider;
using Orvik::CoreUtilities::CEventProviderMux;

struct CEventCounter : Orvik::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};

TEST(EventConnectorTest, ConnectedFromConstructionUntilDisconnect)
{
    CEventProvider event;
    CEventCounter command;
    CEventConnector connector(&event, &command);
    event.Notify();
    connector.Disconnect();
    // Repeating the call must do no harm: the count stays at 1, from the Notify before the first
    // Disconnect.
    connector.Disconnect();
    event.Notify();
    EXPECT_EQ(command.count, 1);
}

TEST(EventConnectorTest, DestructionAloneLeavesTheCommandConnected)
{
    CEventProvider event;
    CEventCounter command;
    std::make_unique<CEventConnector>(&event, &command).reset();
    event.Notify();
    EXPECT_EQ(command.count, 1);
    // Locals die in reverse order, so without this the event would outlive a command it still
    // lists.
    event.RemoveAllOf(&command);
}

TEST(EventProviderMuxTest, FiresForTheBeginAndTheEndOfOneGesture)
{
    CCapture capture;
    CEventCounter listener;
    {
        CEventProviderMux mux(capture.GetBeginCaptureEvent(), capture.GetEndCaptureEvent());
        mux.AddListener(&listener);
        capture.BeginCapture();
        capture.EndCapture();
        EXPECT_EQ(listener.count, 2);
    }
    // The destroyed multiplexer left both sources.
    capture.BeginCapture();
    capture.EndCapture();
    EXPECT_EQ(listener.count, 2);
}

// A listener of the multiplexer that deletes it while it fires: the
// multiplexer's own walk stops and the source carries on safely.
TEST(EventProviderMuxTest, ListenerMayDeleteTheMultiplexer)
{
    CEventProvider first;
    CEventProvider second;
    CEventCounter after;
    struct Deleter : Orvik::Core::ICommand
    {
        std::unique_ptr<CEventProviderMux>* mux;
        void Execute() override { mux->reset(); }
    } deleter;
    auto mux = std::make_unique<CEventProviderMux>(first, second);
    // The address of the unique_ptr is kept, not the raw pointer, so that reset() both deletes the
    // multiplexer and leaves the null checked below.
    deleter.mux = &mux;
    mux->AddListener(&deleter);
    first.AddListener(&after);
    first.Notify();
    EXPECT_EQ(mux, nullptr);
    EXPECT_EQ(after.count, 1);
    // The second source must no longer reach the deleted multiplexer.
    second.Notify();
}
} // namespace
