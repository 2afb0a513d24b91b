/*
 * Follows ownership and change events of a value factory by counting deletions and event calls.
 * Set returns true just where the event is expected to fire, while an owned value is deleted
 * whenever another object takes its place.
 */
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TValueFactory.h"

#include <gtest/gtest.h>

namespace
{
struct CFactoryValue
{
    explicit CFactoryValue(int v, int* deletions = nullptr) : value(v), deletions(deletions) {}
    // A copy would share the counter pointer and count a deletion of its own.
    CFactoryValue(const CFactoryValue&) = delete;
    CFactoryValue& operator=(const CFactoryValue&) = delete;
    ~CFactoryValue()
    {
        if (deletions != nullptr)
        {
            ++*deletions;
        }
    }
    int value;
    int* deletions;
};

struct CSameValue
{
    bool operator()(const CFactoryValue* held, const CFactoryValue* offered) const
    {
        // Reads through both pointers unchecked, so it may be called only with two objects, not
        // with null.
        return held->value == offered->value;
    }
};

struct CCounter
{
    void Count() { ++count; }
    int count = 0;
};

using CFactory = Orvik::Core::TValueFactory<CFactoryValue, Orvik::Core::CEventProvider, CSameValue>;

TEST(ValueFactory, ReleasesAnOwnedPredecessorAndFiresOnlyForAChange)
{
    int deletions = 0;
    CFactory factory;
    CCounter changes;
    Orvik::Core::TCommand<CCounter> listener(&changes, &CCounter::Count);
    factory.GetValueChangedEvent().Connect(&listener);

    EXPECT_TRUE(factory.Set(new CFactoryValue(1, &deletions), true));
    // An equal value replaces the owned one without an event.
    EXPECT_FALSE(factory.Set(new CFactoryValue(1, &deletions), true));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(changes.count, 1);
    // Setting the held object again neither deletes nor fires.
    EXPECT_FALSE(factory.Set(factory.Get(), true));
    EXPECT_EQ(deletions, 1);

    CFactoryValue borrowed(2);
    EXPECT_TRUE(factory.Set(&borrowed, false));
    // The second deletion is the equal value set earlier; the borrowed object has no counter.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(changes.count, 2);
    EXPECT_TRUE(factory.Set(nullptr, false));
    EXPECT_EQ(changes.count, 3);
    // The listener is declared after the factory and so destroyed first; it is disconnected while
    // both still exist.
    factory.GetValueChangedEvent().RemoveAllOf(&listener);
}
} // namespace
