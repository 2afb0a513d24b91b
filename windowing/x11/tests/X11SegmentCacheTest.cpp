#include "windowing/x11/X11SegmentCache.h"

#include <gtest/gtest.h>

namespace wl::x11
{
namespace
{
constexpr std::size_t kPage = 4096;

TEST(X11SegmentCache, AReleasedSegmentServesTheNextImageOfAtMostItsSize)
{
    // What earlier windows of the run left.
    FreeSegment(TakeKeptSegment(0));

    const SharedSegment first = NewSegment(16 * kPage);
    ASSERT_GE(first.id, 0);
    KeepSegment(first);
    EXPECT_EQ(TakeKeptSegment(17 * kPage).id, -1) << "too small for a larger image";
    const SharedSegment taken = TakeKeptSegment(8 * kPage);
    EXPECT_EQ(taken.id, first.id);
    ASSERT_EQ(taken.address, first.address);
    taken.address[taken.size - 1] = 1;
    EXPECT_EQ(TakeKeptSegment(kPage).id, -1) << "taken only once";

    // Of two released segments the larger stays; one above the cap never.
    const SharedSegment smaller = NewSegment(kPage);
    ASSERT_GE(smaller.id, 0);
    KeepSegment(taken);
    KeepSegment(smaller);
    const SharedSegment huge = NewSegment(kMaxKeptSegment + kPage);
    ASSERT_GE(huge.id, 0);
    KeepSegment(huge);
    const SharedSegment kept = TakeKeptSegment(0);
    EXPECT_EQ(kept.id, first.id);
    FreeSegment(kept);
}
} // namespace
} // namespace wl::x11
