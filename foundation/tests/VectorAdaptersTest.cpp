/*
 * Checks that array adapters show elements in place through an interface, and that a mapper
 * gathers elements from several such adapters. A write through one view must therefore appear in
 * the array and in the other views of it. The mapper's entries pair a list pointer with an index,
 * so the lists must outlive the mapper and its copies.
 */
#include "foundation/containers/TConstVectorAdapter.h"
#include "foundation/containers/TVectorAdapter.h"
#include "foundation/containers/TVectorMapper.h"
#include "foundation/core/Array.h"
#include "foundation/core/TIdentityConverter.h"

#include <gtest/gtest.h>

namespace
{
using Orvik::Containers::IVector;
using Orvik::Containers::TConstVectorAdapter;
using Orvik::Containers::TVectorAdapter;
using Orvik::Containers::TVectorMapper;
using Orvik::Core::Array;
using Orvik::Core::TIdentityConverter;

class IAdaptedValue
{
public:
    virtual int Get() const = 0;
    virtual void Set(int value) = 0;
    virtual ~IAdaptedValue() = default;
};

class CAdaptedValue : public IAdaptedValue
{
public:
    int Get() const override { return value; }
    void Set(int v) override { value = v; }
    int value = 0;
};

using CAdapter = TVectorAdapter<CAdaptedValue, IAdaptedValue, Array<CAdaptedValue>,
                                TIdentityConverter<IAdaptedValue, CAdaptedValue>>;
using CConstAdapter = TConstVectorAdapter<CAdaptedValue, IAdaptedValue, Array<CAdaptedValue>,
                                          TIdentityConverter<IAdaptedValue, CAdaptedValue>>;

TEST(VectorAdapters, ShowTheArrayInPlaceFromTheStartUpToTheLimit)
{
    Array<CAdaptedValue> array;
    array.SetCount(4);
    for (int i = 0; i < 4; ++i)
    {
        array[i].value = 10 + i;
    }
    CAdapter writable(array);
    // Start 1 and limit 2 show array[1] and array[2], so index 0 reads 11.
    const CConstAdapter readable(array, 1, 2);
    EXPECT_EQ(writable.GetCount(), 4);
    EXPECT_EQ(readable.GetCount(), 2);
    EXPECT_EQ(readable.GetAt(0)->Get(), 11);
    // Index 2 here and index 1 of the readable view are both array[2].
    writable.GetAt(2)->Set(99);
    EXPECT_EQ(readable.GetAt(1)->Get(), 99);
    EXPECT_EQ(writable.GetAt(3), &array[3]);

    // Without a limit the view follows the array's count.
    array.SetCount(2);
    EXPECT_EQ(writable.GetCount(), 2);
    writable.SetLimit(1);
    EXPECT_EQ(writable.GetCount(), 1);
    writable.SetLimit(-1);
    writable.SetStart(1);
    // Two elements less a start of 1 leave one, and index 0 is now array[1] with its 11.
    EXPECT_EQ(writable.GetCount(), 1);
    EXPECT_EQ(writable.GetAt(0)->Get(), 11);
}

TEST(VectorMapper, GathersElementsOfOtherListsAndCopiesItsEntries)
{
    Array<CAdaptedValue> first;
    first.SetCount(2);
    first[1].value = 5;
    Array<CAdaptedValue> second;
    second.SetCount(1);
    second[0].value = 7;
    CAdapter a(first);
    CAdapter b(second);
    TVectorMapper<IAdaptedValue> mapper;
    EXPECT_EQ(mapper.GetCount(), 0);
    // Entries not yet filled yield null elements; entry 2 stays that way for the check on the
    // copy.
    mapper.GetEntries().SetSize(3, false);
    EXPECT_EQ(mapper.GetAt(0), nullptr);
    mapper.GetEntries().GetData()[0] = {&b, 0};
    mapper.GetEntries().GetData()[1] = {&a, 1};
    const TVectorMapper<IAdaptedValue> copy(mapper);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetAt(0)->Get(), 7);
    EXPECT_EQ(copy.GetAt(1)->Get(), 5);
    EXPECT_EQ(copy.GetAt(2), nullptr);
    // Entry 1 leads through the first adapter to first[1]. The copy is read before this write
    // because it points at the same element and would then show 6 in place of 5.
    mapper.GetAt(1)->Set(6);
    EXPECT_EQ(first[1].value, 6);
}
} // namespace
