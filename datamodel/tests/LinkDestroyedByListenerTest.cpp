#include "datamodel/links/CCaptureParamConnection.h"
#include "datamodel/links/CCaptureParamLink.h"
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/links/CMultipleCaptureParamLink.h"
#include "datamodel/links/CMultipleCaptureStringLink.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/tests/LinkTestHelpers.h"
#include "datamodel/tests/ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A model rebuilt when a value changes deletes the link that wrote the value,
// from inside the target's own event. The link must touch nothing of itself
// afterwards (run under ASan).
namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::Core::IEventProvider;
using Orvik::DataModel::Testing::CallCommand;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::CManualTime;

// Deletes the object held by the pointer when the event fires, once.
class CDeleteOnEvent
{
public:
    template <class T>
    CDeleteOnEvent(IEventProvider& event, std::unique_ptr<T>& owner)
        : m_event(event), m_listener([&owner] { owner.reset(); })
    {
        m_event.AddListener(&m_listener);
    }
    ~CDeleteOnEvent() { m_event.RemoveAllOf(&m_listener); }

private:
    IEventProvider& m_event;
    CallCommand m_listener;
};

struct ParamLinkCase
{
    const char* name;
    bool difference;
    bool deleteOnGesture;
};

TEST(LinkDestroyedByListener, ParamLinkWriteAndGestureOfItsTarget)
{
    const ParamLinkCase cases[] = {
        {"normal write", false, false},
        {"difference write", true, false},
        {"gesture joined on enabling", false, true},
    };
    for (const ParamLinkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCountedParam source(0, 1, 0.2);
        CCountedParam target(0, 1, 0.0);
        auto link = std::make_unique<CCaptureParamLink>(source.get(), target.get());
        link->SetMode(c.difference);
        if (c.deleteOnGesture)
        {
            source->BeginCapture();
            const CDeleteOnEvent deleting(target->GetBeginCaptureEvent(), link);
            link->SetEnabled(true);
        }
        else
        {
            link->SetEnabled(true);
            const CDeleteOnEvent deleting(target->GetValueChangedEvent(), link);
            source->SetValue(0.7);
        }
        EXPECT_EQ(link, nullptr);
    }
}

// The first target's listener deletes the link: the link stops writing, so
// the second target keeps its value.
TEST(LinkDestroyedByListener, MultipleLinksStopWritingTheirTargets)
{
    {
        CCountedParam source(0, 1, 0.2);
        CCountedParam first(0, 1, 0.0);
        CCountedParam second(0, 1, 0.0);
        auto link = std::make_unique<CMultipleCaptureParamLink>();
        link->AddSource(source.get());
        link->AddTarget(first.get());
        link->AddTarget(second.get());
        link->SetEnabled(true);
        const CDeleteOnEvent deleting(first->GetValueChangedEvent(), link);
        second.Reset();
        source->SetValue(0.7);
        EXPECT_EQ(link, nullptr);
        EXPECT_EQ(second.Writes(), 0);
    }
    {
        CCaptureString source;
        CCaptureString first;
        CCaptureString second;
        auto link = std::make_unique<CMultipleCaptureStringLink>();
        link->AddSource(&source);
        link->AddTarget(&first);
        link->AddTarget(&second);
        link->SetEnabled(true);
        const CDeleteOnEvent deleting(first.GetValueChangedEvent(), link);
        source.SetValue("changed");
        EXPECT_EQ(link, nullptr);
        EXPECT_STRNE(second.GetValue(), "changed");
    }
}

// A time link deleted by its target's listener, in an immediate copy (no
// duration) and in a glide step on the timer.
TEST(LinkDestroyedByListener, TimeLinkWriteAndGlideStep)
{
    for (const int duration : {0, 250})
    {
        SCOPED_TRACE(duration);
        CManualTime time;
        CCountedParam source(0, 1, 0.0);
        CCountedParam target(0, 1, 0.0);
        auto link =
            std::make_unique<CCaptureParamTimeLink>(time.timers, source.get(), target.get(), time.clock);
        link->SetDuration(duration);
        link->SetEnabled(true);
        const CDeleteOnEvent deleting(target->GetValueChangedEvent(), link);
        source->SetValue(1.0);
        time.TickAfter(100);
        EXPECT_EQ(link, nullptr);
    }
}

// Either end's listener deletes the connection while it writes that end,
// also in the constrained mode that writes back.
TEST(LinkDestroyedByListener, ConnectionWriteOfEitherEnd)
{
    struct ConnectionCase
    {
        const char* name;
        bool fromFirst;
        bool constraint;
    };
    const ConnectionCase cases[] = {
        {"first to second", true, false},
        {"second to first", false, false},
        {"constrained write-back", true, true},
    };
    for (const ConnectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCountedParam first(0, 1, 0.0);
        CCountedParam second(0, c.constraint ? 0.5 : 1.0, 0.0);
        auto connection = std::make_unique<CCaptureParamConnection>(second.get(), first.get());
        connection->SetConstraint(c.constraint);
        connection->SetEnabled(true);
        CCountedParam& written = c.fromFirst ? second : first;
        CCountedParam& user = c.fromFirst ? first : second;
        // Constrained, the user's change reaches the connection first, and its
        // write-back into the user's end deletes it.
        const CDeleteOnEvent deleting(
            c.constraint ? user->GetValueChangedEvent() : written->GetValueChangedEvent(), connection);
        user->SetValue(0.9);
        EXPECT_EQ(connection, nullptr);
    }
}
} // namespace
