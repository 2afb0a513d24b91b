#include "foundation/containers/I2WaysIterator.h"
#include "gui/CLightWidgetChildren.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Testing::CTestLightWidget;

std::vector<ILightWidget*> Walk(ILightWidget& parent)
{
    std::vector<ILightWidget*> children;
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> iterator(parent.CreateChildIterator());
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
    {
        children.push_back(iterator->GetValue());
    }
    return children;
}

class LightWidgetChildren : public Testing::GuiTest
{
};

// 40,000 children added above their siblings in the middle of the list and
// removed from its front, middle and back: the places touched stay linear in
// the number of children (a search or a shift per change would touch about
// n^2/4 = 4e8), and the drawing order is the one the siblings asked for.
TEST_F(LightWidgetChildren, ManyChildrenAreAddedAndRemovedAtALinearCost)
{
    constexpr std::size_t kChildren = 40000;
    std::vector<std::unique_ptr<CTestLightWidget>> widgets;
    widgets.reserve(kChildren);
    for (std::size_t i = 0; i < kChildren; ++i)
    {
        widgets.push_back(std::make_unique<CTestLightWidget>(""));
    }
    CLightWidgetChildren children;
    // Even widgets go on top; each odd one just above the even one before it.
    for (std::size_t i = 0; i < kChildren; i += 2)
    {
        children.Insert(widgets[i].get(), false, nullptr);
    }
    for (std::size_t i = 1; i < kChildren; i += 2)
    {
        children.Insert(widgets[i].get(), false, widgets[i - 1].get());
    }
    std::size_t index = 0;
    for (const auto& entry : children.GetEntries())
    {
        ASSERT_EQ(entry.child->Get(), widgets[index++].get());
    }
    // From the middle outwards, then everything left.
    for (std::size_t i = kChildren / 4; i < 3 * kChildren / 4; ++i)
    {
        children.Remove(widgets[i].get());
    }
    EXPECT_EQ(children.GetCount(), kChildren / 2);
    EXPECT_EQ(children.TakeAll().size(), kChildren / 2);
    EXPECT_TRUE(children.IsEmpty());
    EXPECT_LE(children.GetVisits(), 3 * kChildren);
}

// The same through the widget: 40,000 children added and removed one by one,
// then 40,000 more removed at once.
TEST_F(LightWidgetChildren, AWidgetTakesAndLeavesManyChildren)
{
    constexpr std::size_t kChildren = 40000;
    CTestLightWidget parent("parent");
    std::vector<std::unique_ptr<CTestLightWidget>> widgets;
    for (std::size_t i = 0; i < kChildren; ++i)
    {
        widgets.push_back(std::make_unique<CTestLightWidget>(""));
        parent.AddChild(widgets.back().get(), 0, i > 0 ? widgets[i - 1].get() : nullptr);
    }
    EXPECT_EQ(Walk(parent).size(), kChildren);
    for (std::size_t i = 0; i < kChildren; i += 2)
    {
        EXPECT_EQ(parent.RemoveChild(widgets[i].get()), 0);
    }
    EXPECT_EQ(Walk(parent).front(), widgets[1].get());
    parent.RemoveAllChildren();
    EXPECT_TRUE(Walk(parent).empty());
    for (const auto& widget : widgets)
    {
        ASSERT_EQ(widget->GetLightParent(), nullptr);
    }
}

// Children removed and added while a walk runs: the walk skips the removed
// ones and leaves the added ones to the next walk, forwards and backwards, and
// the removed ones are swept once the walk ends (ASan: the walk never reads a
// freed place).
TEST_F(LightWidgetChildren, AWalkSeesOnlyTheChildrenPresentWhenItBegan)
{
    CTestLightWidget parent("parent");
    CTestLightWidget a("a");
    CTestLightWidget b("b");
    CTestLightWidget c("c");
    CTestLightWidget d("d");
    CTestLightWidget e("e");
    auto* owned = new CTestLightWidget("owned");
    parent.AddChild(&a, 0, nullptr);
    parent.AddChild(&b, 0, nullptr);
    parent.AddChild(&c, 0, nullptr);
    parent.AddChild(owned, 1, nullptr);
    std::vector<ILightWidget*> seen;
    {
        std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> iterator(parent.CreateChildIterator());
        for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
        {
            seen.push_back(iterator->GetValue());
            if (iterator->GetValue() == &a)
            {
                // The current child, the next one and an owned one go; one
                // comes above the next and one on top.
                parent.RemoveChild(&a);
                parent.RemoveChild(&b);
                parent.AddChild(&d, 0, &b);
                parent.AddChild(&e, 0, nullptr);
                delete owned;
            }
        }
        iterator->GoToLast();
        EXPECT_EQ(iterator->GetValue(), &c);
        iterator->Previous();
        EXPECT_TRUE(iterator->IsDone());
    }
    EXPECT_EQ(seen, (std::vector<ILightWidget*>{&a, &c}));
    EXPECT_EQ(Walk(parent), (std::vector<ILightWidget*>{&c, &d, &e}));
    parent.RemoveAllChildren();
}

// A call-out that adds a child at every visit (as a paint script rebuilding
// its collection does) ends its walk after the children it began with.
TEST_F(LightWidgetChildren, AWalkWhoseCallOutsAddChildrenEnds)
{
    auto parent = std::make_shared<CLightWidgetChildren>();
    std::vector<std::unique_ptr<CTestLightWidget>> widgets;
    for (int i = 0; i < 3; ++i)
    {
        widgets.push_back(std::make_unique<CTestLightWidget>(""));
        parent->Insert(widgets.back().get(), false, nullptr);
    }
    int visits = 0;
    CLightWidgetChildren::ForEach(parent,
                                  [&](ILightWidget&)
                                  {
                                      ++visits;
                                      if (widgets.size() < 1000)
                                      {
                                          widgets.push_back(std::make_unique<CTestLightWidget>(""));
                                          parent->Insert(widgets.back().get(), false, nullptr);
                                      }
                                  });
    EXPECT_EQ(visits, 3);
    EXPECT_EQ(parent->GetCount(), 6u);
}

// A walk whose call-out destroys the widget: the walk ends on the children
// the widget let go of.
TEST_F(LightWidgetChildren, AWalkOutlivesTheWidgetItsCallOutDestroyed)
{
    auto parent = std::make_unique<CTestLightWidget>("parent");
    CTestLightWidget a("a");
    CTestLightWidget b("b");
    parent->AddChild(&a, 0, nullptr);
    parent->AddChild(&b, 0, nullptr);
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> iterator(parent->CreateChildIterator());
    iterator->Reset();
    parent.reset();
    iterator->Next();
    EXPECT_TRUE(iterator->IsDone());
    EXPECT_EQ(b.GetLightParent(), nullptr);
}
} // namespace
} // namespace Orvik::GUI
