#include "gui/CBitmapLightWidget.h"
#include "gui/CGraphicsLightWidget.h"
#include "gui/CTextLightWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

namespace Orvik::GUI
{
namespace
{
using Testing::CCount;
using Testing::CFillGraphics;
using Testing::CRectangles;
using Testing::CTestLightWidget;

// Notes its own destruction.
class CCountedGraphics : public CFillGraphics
{
public:
    explicit CCountedGraphics(int& destroyed) : m_destroyed(destroyed) {}
    ~CCountedGraphics() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

class LightWidgetKinds : public Testing::GuiTest
{
};

TEST_F(LightWidgetKinds, AGraphicsWidgetDeletesOnlyAnOwnedGraphicsAndFollowsItsSize)
{
    int destroyed = 0;
    CCountedGraphics borrowed(destroyed);
    {
        LightWidgets::CGraphicsLightWidget owning(new CCountedGraphics(destroyed), true);
        LightWidgets::CGraphicsLightWidget borrowing(&borrowed, false);
        CTestLightWidget parent("parent");
        parent.Place(0, 0, 100, 100);
        borrowing.SetPosition({10, 10});
        borrowed.SetSize({20, 20});
        parent.AddChild(&borrowing, 0, nullptr);
        CRectangles rects;
        CCount sized;
        parent.GetRedrawRequestEvent().AddListener(&rects);
        borrowing.GetSizeChangedEvent().AddListener(&sized);
        borrowed.SetSize({30, 5});
        EXPECT_EQ(rects.rects, (std::vector<Core::C2DRectangle>{{10, 10, 20, 20}, {10, 10, 30, 5}}));
        EXPECT_EQ(sized.count, 1);
        EXPECT_EQ(borrowing.GetSize(), Core::C2DSize(30, 5));
        parent.GetRedrawRequestEvent().RemoveAllOf(&rects);
        borrowing.GetSizeChangedEvent().RemoveAllOf(&sized);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(LightWidgetKinds, ATextWidgetStartsEmptyAndAnAutoSizedOneFollowsItsText)
{
    LightWidgets::CTextLightWidget text(true, true);
    EXPECT_STREQ(text.GetText().GetValue(), "");
    CCount invalidated;
    text.GetInvalidatedEvent().AddListener(&invalidated);
    text.GetText().SetValue("Reverb");
    EXPECT_GT(invalidated.count, 0);
    EXPECT_GT(text.GetSize().width, 0);
    text.GetInvalidatedEvent().RemoveAllOf(&invalidated);
}

TEST_F(LightWidgetKinds, ABitmapWidgetWithoutImageIsNeverHit)
{
    LightWidgets::CBitmapLightWidget bitmap;
    EXPECT_EQ(bitmap.GetSize(), Core::C2DSize());
    EXPECT_FALSE(bitmap.HitTest({0, 0}));
}
} // namespace
} // namespace Orvik::GUI
