/*
 * Records construction and destruction in a shared log to show that a part kept in a holder base
 * exists before later bases use it and outlives them.
 */
#include "foundation/core/THolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Orvik::Core::THolder;

// Shared by the part and user types, so entries appear in the order the events happen; the test
// clears it first.
std::vector<std::string> g_events;

struct CPart
{
    explicit CPart(std::string name) : name(std::move(name)) { g_events.push_back("build " + this->name); }
    ~CPart() { g_events.push_back("destroy " + name); }
    std::string name;
};

// A base that is given the held part at construction.
struct CUser
{
    explicit CUser(CPart& part) : part(part) { g_events.push_back("user of " + part.name); }
    ~CUser() { g_events.push_back("user gone, part still " + part.name); }
    CPart& part;
};

// Bases are built in the order listed here, whatever the initializer order, so CUser must stay
// after the holder it refers to. The index 1 makes the second holder a distinct base type.
struct CWidget : THolder<CPart>, THolder<CPart, 1>, CUser
{
    CWidget()
        : THolder<CPart>(std::in_place, "action"), THolder<CPart, 1>(std::in_place, "label"),
          CUser(THolder<CPart>::GetHeld())
    {
    }
};

TEST(Holder, BuildsItsObjectBeforeTheLaterBasesAndDestroysItAfterThem)
{
    g_events.clear();
    {
        const CWidget widget;
        EXPECT_EQ(&widget.part, &widget.THolder<CPart>::GetHeld());
        const CPart& label = widget.THolder<CPart, 1>::GetHeld();
        EXPECT_EQ(label.name, "label");
    }
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"build action", "build label", "user of action",
                                        "user gone, part still action", "destroy label", "destroy action"}));
}
} // namespace
