/*
 * Tests an object that collects interfaces at run time and hands them out by type id. Interfaces
 * arrive either wrapped in an ownership holder or as a plain pointer with an ownership flag, and
 * both ways share one set of ids. A counter of live views shows which ones were deleted, and when.
 */
#include "foundation/runtime/CDynamicObject.h"

#include "foundation/core/TOwnership.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Orvik::Core::TOwnership;
using Orvik::Runtime::CDynamicObject;

// An interface object that counts the live instances.
class CView
{
public:
    // Counts up here and down in the destructor, so a leaked view leaves the counter too high and
    // a double delete would leave it too low.
    CView() { ++s_alive; }
    virtual ~CView() { --s_alive; }

    // Shared by all tests in the file, so each must end with its views gone for the next one to
    // start from 0.
    static inline int s_alive = 0;
};

constexpr const char* kViewId = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";
constexpr const char* kOtherId = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";

TEST(DynamicObject, AnswersEachAddedInterfaceByItsExactTypeId)
{
    CView view;
    CView other;
    CDynamicObject object(2);
    // The false flag marks the view as borrowed. It lives on the stack, so the object must never
    // delete it.
    ASSERT_TRUE(object.AddInterface(new TOwnership<CView>(&view, false), kViewId));
    ASSERT_TRUE(object.AddInterface(new TOwnership<CView>(&other, false), kOtherId));

    const CDynamicObject& constObject = object;
    EXPECT_EQ(object.GetInterface(kViewId), &view);
    EXPECT_EQ(constObject.GetInterface(kViewId), &view);
    EXPECT_EQ(object.GetInterface(kOtherId), &other);
    // The same id in lower case finds nothing: ids are compared by exact text.
    EXPECT_EQ(object.GetInterface("{27d125ae-f5bf-49a3-bfc1-50c5e94910b9}"), nullptr);
    EXPECT_EQ(object.GetInterface("{D8677D56-C42F-4831-BB39-F0F1036244A9}"), nullptr);
    EXPECT_EQ(object.GetInterface(nullptr), nullptr);
    EXPECT_EQ(constObject.GetInterface(""), nullptr);
}

TEST(DynamicObject, KeepsTheFirstHolderOfATypeIdAndDestroysARefusedOne)
{
    CView first;
    CDynamicObject object;
    ASSERT_TRUE(object.AddInterface(new TOwnership<CView>(&first, false), kViewId));
    ASSERT_EQ(CView::s_alive, 1);

    // Each refused holder owns its view, so the call must destroy both; the count goes to 2 while
    // the view exists and is back at 1 afterwards. An id already taken, an empty id and a null id
    // are all refused.
    EXPECT_FALSE(object.AddInterface(new TOwnership<CView>(new CView, true), kViewId));
    EXPECT_FALSE(object.AddInterface(new TOwnership<CView>(new CView, true), ""));
    EXPECT_FALSE(object.AddInterface(new TOwnership<CView>(new CView, true), nullptr));
    EXPECT_FALSE(object.AddInterface(nullptr, kOtherId));
    EXPECT_EQ(CView::s_alive, 1);
    EXPECT_EQ(object.GetInterface(kViewId), &first);
    EXPECT_EQ(object.GetInterface(kOtherId), nullptr);
}

TEST(DynamicObject, DestructionDeletesOwnedInterfacesOnly)
{
    CView borrowed;
    {
        CDynamicObject object;
        ASSERT_TRUE(object.AddInterface(new TOwnership<CView>(new CView, true), kViewId));
        ASSERT_TRUE(object.AddInterface(new TOwnership<CView>(&borrowed, false), kOtherId));
        // One owned and one borrowed view are alive here. Leaving the block removes only the owned
        // one, so the count falls from 2 to 1.
        EXPECT_EQ(CView::s_alive, 2);
    }
    EXPECT_EQ(CView::s_alive, 1);
}

TEST(DynamicObject, ViewsUnderStaticTypeIdsShareTheRulesOfHolders)
{
    CView borrowed;
    // Ownership passes to the object in the next block, so this pointer must not be deleted here
    // or used after that block ends.
    auto* owned = new CView;
    {
        CDynamicObject object(3);
        ASSERT_TRUE(object.AddView(owned, true, kViewId));
        ASSERT_TRUE(object.AddInterface(new TOwnership<CView>(&borrowed, false), kOtherId));

        // Refused alike whichever way the first view came in; an owned
        // refused view is deleted at once.
        EXPECT_FALSE(object.AddView(new CView, true, kViewId));
        // The id is spelled out again instead of using the constant, so the refusal must rest on
        // the text; here the first view came in through a holder.
        EXPECT_FALSE(object.AddView(new CView, true, "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}"));
        EXPECT_FALSE(object.AddInterface(new TOwnership<CView>(new CView, true), kViewId));
        EXPECT_FALSE(object.AddView(new CView, true, ""));
        EXPECT_FALSE(object.AddView(new CView, true, nullptr));
        // Only the borrowed and the first owned view remain, so the five refused ones have been
        // deleted already, not just when the object ends.
        EXPECT_EQ(CView::s_alive, 2);

        // Found by text, not only by the very pointer it was added with.
        const std::string copy(kViewId);
        // The copy has its own address, so a lookup that compared pointers alone would miss it.
        EXPECT_EQ(object.GetInterface(copy.c_str()), owned);
        EXPECT_EQ(object.GetInterface(kOtherId), &borrowed);
        EXPECT_EQ(object.GetInterface("{27d125ae-f5bf-49a3-bfc1-50c5e94910b9}"), nullptr);
    }
    EXPECT_EQ(CView::s_alive, 1);
}
} // namespace
