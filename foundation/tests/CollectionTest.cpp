/*
 * Exercises containers that own, borrow or map their elements, and the iterators that walk
 * standard containers, mostly through the interfaces they are read by. Tests on dirty flags reduce
 * a container to a text of 0 and 1 and compare that. Ownership is checked by counting: shapes add
 * to a counter when destroyed, and shared items report their reference count. Copies are tested by
 * changing the source afterwards, so a copy that shared storage would show the change. Inner
 * blocks end a container's life before the final count is read.
 */
#include "foundation/containers/IConstVector.h"
#include "foundation/containers/IVector.h"
#include "foundation/containers/TConstVectorMapper.h"
#include "foundation/containers/TPointersValueVector.h"
#include "foundation/containers/TStdConstIterator.h"
#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/containers/TStdIterator.h"
#include "foundation/containers/ValueVector.h"
#include "foundation/containers/Vector.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/CDirty.h"
#include "foundation/core/IRefCountItem.h"
#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/RefCountItemPtr.h"
#include "foundation/coreutilities/TCollection.h"
#include "foundation/coreutilities/TDynamicCollection.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

using namespace Orvik::Containers;
using Orvik::Core::CCharString;
using Orvik::Core::CDirty;
using Orvik::Core::IDirty;
using Orvik::Core::IRefCountItem;
using Orvik::Core::MTRefCountItem;
using Orvik::Core::RefCountItemPtr;
using Orvik::CoreUtilities::TCollection;
using Orvik::CoreUtilities::TDynamicCollection;

namespace
{
using DirtyCollection = TDynamicCollection<CDirty, IDirty, IVector<IDirty>>;
using DirtyVector = Vector<IDirty, CDirty>;
using StringItem = MTRefCountItem<const char*, CCharString>;
using StringItems = ValueVector<IRefCountItem<const char*>&, RefCountItemPtr<const char*>>;

// The dirty states of a list of flags, as a text of 0 and 1.
std::string States(const IConstVector<IDirty>& flags)
{
    // Index 0 becomes the leftmost character, so flags 0 and 2 dirty out of three give "101".
    // Elements are used without a null check, so the list must have an object at each index.
    std::string states;
    for (int i = 0; i < flags.GetCount(); ++i)
    {
        states += flags.GetAt(i)->IsDirty() ? '1' : '0';
    }
    return states;
}

// The interface under which the collections below show their shapes. The virtual destructor lets a
// shape be deleted through a pointer to this type.
class IItemShape
{
public:
    virtual int GetSides() const = 0;
    virtual ~IItemShape() = default;
};

// Reports its own destruction by adding one to a counter owned by the test, which must therefore
// outlive the shape.
class CItemShape : public IItemShape
{
public:
    CItemShape() = default;
    CItemShape(int sides, int* destructions) : m_sides(sides), m_destructions(destructions) {}
    // Copies the counter's address too, so destroying a copy adds to the same total as destroying
    // its source.
    CItemShape(const CItemShape&) = default;
    ~CItemShape() override
    {
        // A default-constructed shape has no counter and is destroyed without being counted.
        if (m_destructions != nullptr)
        {
            ++*m_destructions;
        }
    }
    int GetSides() const override { return m_sides; }

private:
    int m_sides = 0;
    int* m_destructions = nullptr;
};
} // namespace

TEST(DirtyFlag, StartsCleanAndCopiesItsState)
{
    CDirty flag;
    EXPECT_FALSE(flag.IsDirty());
    flag.SetDirty();
    CDirty copy(flag);
    EXPECT_TRUE(copy.IsDirty());
    flag.ClearDirty();
    EXPECT_FALSE(flag.IsDirty());
    EXPECT_TRUE(CDirty(true).IsDirty());
}

TEST(DynamicCollection, StartsEmptyAndShowsElementsThroughTheirInterface)
{
    DirtyCollection flags;
    EXPECT_EQ(0, flags.GetCount());
    flags.GetElements().SetSize(2, false);
    flags.GetAt(1)->SetDirty();
    // Equal addresses show that GetAt gives the stored element itself, so setting it dirty above
    // changed the collection and not a temporary.
    EXPECT_EQ(&flags.GetElements().GetData()[1], flags.GetAt(1));
    EXPECT_EQ("01", States(flags));

    DirtyCollection copy(flags);
    // Clearing the source after copying is what makes the next check tell: with shared elements
    // the copy would read "00".
    flags.GetAt(1)->ClearDirty();
    EXPECT_EQ("01", States(copy)) << "the copy owns its own elements";
}

TEST(DynamicCollection, FillingFromASmallerListShrinksToItsCount)
{
    DirtyVector source;
    source.SetCount(3);
    source.GetAt(0)->SetDirty();
    source.GetAt(2)->SetDirty();
    DirtyCollection flags(source);
    EXPECT_EQ("101", States(flags));

    DirtyVector smaller;
    smaller.SetCount(1);
    // Flag 0 was dirty before this call and its counterpart is clean, so the result "0" proves
    // that the values were taken over as well as the count reduced from 3 to 1.
    flags.Assign(smaller);
    EXPECT_EQ(1, flags.GetCount());
    EXPECT_EQ("0", States(flags));
}

TEST(VectorCount, NewElementsStartDefaultEvenWhenTheStorageWasKept)
{
    DirtyVector flags;
    EXPECT_EQ(0, flags.GetCount());
    flags.SetCount(3);
    for (int i = 0; i < 3; ++i)
    {
        flags.GetAt(i)->SetDirty();
    }
    // The third flag is dirty when it is dropped. If growing again merely exposed the kept storage
    // the text would be "111"; the expected "110" needs the slot to be set back to default.
    flags.SetCount(2);
    flags.SetCount(3);
    EXPECT_EQ("110", States(flags));
}

TEST(FixedCollection, CopiesOrDefaultsItsObjectsAndDeletesThem)
{
    int destructions = 0;
    {
        // The sources live in the outer block so that they are still alive when the counter is
        // read. Only then does 2 stand for the two copies; the sources would raise it to 4.
        const CItemShape sources[] = {CItemShape(3, &destructions), CItemShape(4, &destructions)};
        {
            TCollection<CItemShape, IItemShape, IConstVector<IItemShape>> shapes(2, sources);
            ASSERT_EQ(2, shapes.GetCount());
            EXPECT_EQ(3, shapes.GetAt(0)->GetSides());
            EXPECT_EQ(4, shapes.GetAt(1)->GetSides());
        }
        EXPECT_EQ(2, destructions) << "the collection deleted its own copies";
    }
    // With a null source the three objects are default ones, hence clean until the last is set.
    TCollection<CDirty, IDirty, IVector<IDirty>> flags(3, nullptr);
    flags.GetAt(2)->SetDirty();
    EXPECT_EQ("001", States(flags));
}

TEST(ValueVectorOfTexts, BorrowsPointersOrOwnsCopies)
{
    char text[] = "left";
    ValueVector<const char*, const char*> borrowed;
    borrowed.SetCount(1);
    borrowed.SetAt(0, text);
    // Compares addresses, not characters: the borrowing vector hands back the very pointer it was
    // given.
    EXPECT_EQ(text, borrowed.GetAt(0));

    ValueVector<const char*, CCharString> owned;
    owned.SetCount(2);
    owned.SetAt(0, text);
    // Overwriting the buffer after SetAt would turn the stored text into "Xeft" if the vector had
    // kept the pointer.
    text[0] = 'X';
    EXPECT_STREQ("left", owned.GetAt(0));
    // A slot that was not set reads as an empty text, not as null, which EXPECT_STREQ would reject
    // here.
    EXPECT_STREQ("", owned.GetAt(1));

    ValueVector<const char*, CCharString> copy(owned);
    owned.SetAt(0, "right");
    EXPECT_STREQ("left", copy.GetAt(0));
}

TEST(ValueVectorOfItems, StoringTheHeldItemInItsOwnSlotKeepsItAlive)
{
    StringItems values;
    values.SetCount(1);
    IRefCountItem<const char*>* item = new StringItem("kept");
    values.SetAt(0, *item);
    // Gives up the creator's reference, taking the count from 2 to 1. From here the raw pointer is
    // valid only as long as the slot holds the item.
    item->Release();
    ASSERT_EQ(1, item->GetRefCount()) << "the slot holds the only reference";

    // The new reference must be taken before the old one is released. In the other order the count
    // would go from 1 to 0 and the item would be deleted while being stored.
    values.SetAt(0, values.GetAt(0));
    EXPECT_EQ(item, values.GetStored(0).Get());
    EXPECT_EQ(1, item->GetRefCount());
    EXPECT_STREQ("kept", values.GetAt(0).Get());
}

TEST(ValueVectorOfItems, SlotsHoldOneReferenceUntilOverwrittenClearedDroppedOrDestroyed)
{
    IRefCountItem<const char*>* first = new StringItem("first");
    IRefCountItem<const char*>* second = new StringItem("second");
    {
        StringItems values;
        values.SetCount(3);
        EXPECT_FALSE(values.GetStored(0)) << "new slots are empty";
        // The test keeps one reference of its own to each item, so first counts 1 + 2 slots = 3
        // and second 1 + 1 = 2.
        values.SetAt(0, *first);
        values.SetAt(1, *first);
        values.SetAt(2, *second);
        EXPECT_EQ(3, first->GetRefCount());

        // Overwriting moves one reference across: first falls from 3 to 2 and second rises from 2
        // to 3.
        values.SetAt(1, *second);
        EXPECT_EQ(2, first->GetRefCount());
        EXPECT_EQ(3, second->GetRefCount());

        {
            // The copy takes its own references, one more on first and two more on second, and the
            // assignment below gives them back.
            StringItems copy(values);
            EXPECT_EQ(3, first->GetRefCount());
            copy = StringItems();
            EXPECT_EQ(2, first->GetRefCount()) << "assignment released what the copy held";
        }

        values.SetCount(2);
        EXPECT_EQ(2, second->GetRefCount()) << "the dropped slot released its item";
        // Growing again must yield an empty slot, not the item that was dropped from it.
        values.SetCount(3);
        EXPECT_FALSE(values.GetStored(2));

        // Empties the slot without changing the count of slots; second is left with the test's own
        // reference.
        values.ClearAt(1);
        EXPECT_EQ(1, second->GetRefCount());
    }
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_EQ(1, second->GetRefCount());
    // Gives back the references held since creation, which are the last ones now that the vector
    // is gone.
    first->Release();
    second->Release();
}

TEST(PointersValueVector, GivesTheBorrowedObjectsAndLeavesThemAlive)
{
    int destructions = 0;
    CItemShape triangle(3, &destructions);
    CItemShape square(4, &destructions);
    {
        // The shapes are declared outside this block, so a count of 0 after it shows that the
        // vector's end did not destroy them.
        TPointersValueVector<IItemShape> shapes(2);
        shapes.Set(0, &triangle);
        shapes.Set(1, &square);
        ASSERT_EQ(2, shapes.GetCount());
        EXPECT_EQ(&triangle, &shapes.GetAt(0));
        EXPECT_EQ(4, shapes.GetAt(1).GetSides());
    }
    EXPECT_EQ(0, destructions);
}

TEST(ConstVectorMapper, PresentsElementsOfSeveralListsAsOne)
{
    DirtyVector first;
    first.SetCount(2);
    first.GetAt(1)->SetDirty();
    DirtyVector second;
    second.SetCount(1);

    TConstVectorMapper<IDirty> mapper;
    EXPECT_EQ(0, mapper.GetCount());
    mapper.GetEntries().SetCount(3);
    // The entries must be given a list before States runs on the mapper, as it would use this null
    // pointer.
    EXPECT_EQ(nullptr, mapper.GetAt(2)) << "a new entry has no list";
    // An entry pairs a list with an index in it. Position 0 leads to second[0], 1 to first[1] and
    // 2 to first[0]; only first[1] is dirty, which gives "010".
    mapper.GetEntries()[0] = {&second, 0};
    mapper.GetEntries()[1] = {&first, 1};
    mapper.GetEntries()[2] = {&first, 0};
    EXPECT_EQ(first.GetAt(1), mapper.GetAt(1));
    EXPECT_EQ("010", States(mapper));

    TConstVectorMapper<IDirty> copy(mapper);
    // Redirects position 1 to a clean flag, so the copy keeps "010" only if it has entries of its
    // own.
    mapper.GetEntries()[1] = {&second, 0};
    EXPECT_EQ("010", States(copy));
}

TEST(StdIterators, FollowTheResetNextProtocol)
{
    std::vector<CDirty> flags(2);
    TStdIterator<IDirty, std::vector<CDirty>> iterator(flags);
    EXPECT_TRUE(iterator.IsDone()) << "a new iterator is done until Reset";
    iterator.Reset();
    ASSERT_FALSE(iterator.IsDone());
    EXPECT_EQ(&flags[0], iterator.GetValue());
    // Writes through to the vector's element, which is checked at the end of the walk.
    iterator.GetValue()->SetDirty();
    iterator.Next();
    EXPECT_EQ(&flags[1], iterator.GetValue());
    iterator.Next();
    EXPECT_TRUE(iterator.IsDone());
    // Stepping on past the end must leave the iterator done.
    iterator.Next();
    EXPECT_TRUE(iterator.IsDone());
    EXPECT_TRUE(flags[0].IsDirty());

    CDirty a;
    CDirty b(true);
    // Here the elements are themselves pointers, and GetValue gives the object they point to just
    // as it does for a vector of objects.
    const std::list<IDirty*> pointers{&a, &b};
    TStdConstIterator<IDirty, std::list<IDirty*>> constIterator(pointers);
    std::string states;
    for (constIterator.Reset(); !constIterator.IsDone(); constIterator.Next())
    {
        states += constIterator.GetValue()->IsDirty() ? '1' : '0';
    }
    EXPECT_EQ("01", states);
    constIterator.Reset();
    constIterator.End();
    EXPECT_TRUE(constIterator.IsDone());

    const std::vector<IDirty*> none;
    TStdConstIterator<IDirty, std::vector<IDirty*>> empty(none);
    // Reset on an empty container ends at once, so a loop like the one above would not run its
    // body.
    empty.Reset();
    EXPECT_TRUE(empty.IsDone());
}

TEST(StdIterators, ValueIteratorYieldsWhatTheConverterMakesOfEachElement)
{
    const std::map<std::string, int> formats{{"flac", 2}, {"wav", 1}};
    // The parameter must match the map's element type exactly, const key included. Otherwise a
    // converted temporary would be bound and the returned pointer would dangle. The map's key
    // order puts "flac" before "wav".
    auto key = [](const std::pair<const std::string, int>& entry) { return entry.first.c_str(); };
    TStdConstValueIterator<const char*, std::map<std::string, int>, decltype(key)> names(formats, key);
    EXPECT_TRUE(names.IsDone());
    std::string listed;
    for (names.Reset(); !names.IsDone(); names.Next())
    {
        listed += names.GetValue();
        listed += ';';
    }
    EXPECT_EQ("flac;wav;", listed);

    const std::vector<int> numbers{4, 5};
    // Without a converter the iterator gives the element's own value.
    TStdConstValueIterator<int, std::vector<int>> values(numbers);
    values.Reset();
    EXPECT_EQ(4, values.GetValue());
    values.End();
    EXPECT_TRUE(values.IsDone());
}
