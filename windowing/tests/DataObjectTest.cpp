/*
 * Checks a data object as a store of blocks by format: setting, replacing, reading, querying and
 * enumerating. The steps share one object and build on each other, and the enumeration checks rely
 * on the order in which the formats were first set.
 */
#include "windowing/dnd/DataObject.h"
#include "windowing/dnd/IEnumFORMATETC.h"
#include "windowing/tests/DragDropTestObjects.h"
#include "system/platform/clipboard/FormatRegistry.h"

#include <gtest/gtest.h>

namespace wl::testing
{
namespace
{
// Leaves the enumerator at its end, so a caller must reset it before reading again.
std::vector<UINT> Enumerate(IEnumFORMATETC* formats)
{
    std::vector<UINT> numbers;
    FORMATETC format;
    while (formats->Next(1, &format, nullptr) == S_OK)
    {
        numbers.push_back(format.cfFormat);
    }
    return numbers;
}

TEST(DataObject, HoldsOneBlockPerFormatAndHandsOutCopies)
{
    IDataObject* const data = CreateDataObject();
    const UINT own = RegisterClipboardFormat("DataObjectTest");
    ASSERT_TRUE(Put(data, own, Bytes{1, 2, 3}));
    ASSERT_TRUE(Put(data, CF_UNICODETEXT, Bytes{'a', 0, 0, 0}));
    // Replaces the first block but keeps its place: after skipping one entry, the enumeration
    // below starts at the text format.
    ASSERT_TRUE(Put(data, own, Bytes{4, 5}));

    const HGLOBAL kept = GlobalFromBytes("xy", 2);
    FORMATETC format = Format(CF_HDROP);
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = kept;
    ASSERT_EQ(data->SetData(&format, &medium, 0), S_OK);
    EXPECT_EQ(GlobalSize(kept), 2u) << "copied, the caller keeps its block";
    GlobalFree(kept);

    Bytes bytes;
    ASSERT_EQ(Get(data, own, bytes), S_OK);
    EXPECT_EQ(bytes, (Bytes{4, 5}));
    ASSERT_EQ(Get(data, CF_HDROP, bytes), S_OK);
    EXPECT_EQ(bytes, (Bytes{'x', 'y'}));

    struct Case
    {
        FORMATETC format;
        HRESULT answer;
    };
    FORMATETC noHGlobal = Format(own);
    noHGlobal.tymed = 4;
    FORMATETC otherAspect = Format(own);
    otherAspect.dwAspect = 4;
    // Each failing query is wrong in one respect only, which ties each error code to its cause.
    // Format 2 was not set on this object.
    for (const Case& query : {Case{Format(own), S_OK}, Case{Format(2), DV_E_FORMATETC},
                              Case{noHGlobal, DV_E_TYMED}, Case{otherAspect, DV_E_DVASPECT}})
    {
        EXPECT_EQ(data->QueryGetData(&query.format), query.answer);
    }
    EXPECT_EQ(data->QueryGetData(nullptr), DV_E_FORMATETC);
    EXPECT_EQ(data->GetData(nullptr, &medium), DV_E_FORMATETC);

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    EXPECT_EQ(formats->Skip(1), S_OK);
    IEnumFORMATETC* clone = nullptr;
    // The clone takes over the position, so both enumerators give the last two formats and neither
    // moves the other.
    ASSERT_EQ(formats->Clone(&clone), S_OK);
    EXPECT_EQ(Enumerate(formats), (std::vector<UINT>{CF_UNICODETEXT, CF_HDROP}));
    EXPECT_EQ(Enumerate(clone), (std::vector<UINT>{CF_UNICODETEXT, CF_HDROP}));
    formats->Reset();
    FORMATETC three[3];
    ULONG fetched = 0;
    EXPECT_EQ(formats->Next(3, three, &fetched), S_OK);
    EXPECT_EQ(fetched, 3u);
    // Nothing is left after three entries, so the count must be written as 0 and not keep the
    // earlier 3.
    EXPECT_EQ(formats->Next(3, three, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    clone->Release();
    formats->Release();
    // A count of zero shows that neither enumerator still holds the object.
    EXPECT_EQ(data->Release(), 0u);
}
} // namespace
} // namespace wl::testing
