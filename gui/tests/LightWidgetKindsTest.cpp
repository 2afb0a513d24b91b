/*
 * Checks the ready-made kinds of light widget, those that show a graphics, a text or a bitmap,
 * without putting them into a window. Counting listeners and a graphics that reports its
 * destruction make ownership, redraw requests and size changes visible. Listeners live on the
 * stack, so each test takes them off their event before they go out of scope.
 */
#include "gui/CBitmapLightWidget.h"
#include "gui/CGraphicsLightWidget.h"
#include "gui/CTextLightWidget.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/IKeyEventFilter.h"
#include "gui/IKeyboardTarget.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"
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
    // Keeps a reference to the counter, which therefore has to outlive the graphics.
    explicit CCountedGraphics(int& destroyed) : m_destroyed(destroyed) {}
    ~CCountedGraphics() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

class LightWidgetKinds : public Testing::GuiTest
{
};

class CAcceptAll : public IKeyEventFilter
{
public:
    bool Accept(const IKeyEvent&) override { return true; }
};

class CKindsKeyListener : public Core::TIArgCommand<const IKeyEvent&>
{
public:
    void Execute(const IKeyEvent&) override { ++count; }
    int count = 0;
};

// Both widgets die with the inner block. Only the owned graphics may go with them, so the counter
// is 1 while the borrowed one still lives.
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
        // Shrinking in one direction and growing in the other asks the parent for two redraws, in
        // its own coordinates: the old rectangle, then the new one. The listeners were added after
        // the first sizing, so they see this change alone.
        borrowed.SetSize({30, 5});
        EXPECT_EQ(rects.rects, (std::vector<Core::C2DRectangle>{{10, 10, 20, 20}, {10, 10, 30, 5}}));
        EXPECT_EQ(sized.count, 1);
        EXPECT_EQ(borrowing.GetSize(), Core::C2DSize(30, 5));
        parent.GetRedrawRequestEvent().RemoveAllOf(&rects);
        borrowing.GetSizeChangedEvent().RemoveAllOf(&sized);
    }
    EXPECT_EQ(destroyed, 1);
}

// The same target refuses the key before the listener is added and wants it afterwards.
TEST_F(LightWidgetKinds, AKeyIsWantedWhenAListenerFilterOfTheWidgetAcceptsIt)
{
    CFillGraphics graphics;
    LightWidgets::CGraphicsLightWidget widget(&graphics, false);
    CWin32NativeEvent native(nullptr, wl::WM_KEYDOWN, wl::VK_F5, 0);
    const CWin32KeyEvent key(native);
    EXPECT_FALSE(widget.GetKeyboardTarget()->WantsKey(key)) << "the plain handler wants no key";
    CAcceptAll filter;
    CKindsKeyListener listener;
    // The filter's address selects the event, so the removal below has to pass the same filter.
    widget.GetKeyPressedEvent(&filter).AddListener(&listener);
    EXPECT_TRUE(widget.GetKeyboardTarget()->WantsKey(key));
    widget.GetKeyboardTarget()->OnKeyDown(key);
    EXPECT_EQ(listener.count, 1);
    widget.GetKeyPressedEvent(&filter).RemoveAllOf(&listener);
}

// Nothing sets a size here: the width above 0 has to come from the new text.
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

// Even the origin must miss while the size is empty.
TEST_F(LightWidgetKinds, ABitmapWidgetWithoutImageIsNeverHit)
{
    LightWidgets::CBitmapLightWidget bitmap;
    EXPECT_EQ(bitmap.GetSize(), Core::C2DSize());
    EXPECT_FALSE(bitmap.HitTest({0, 0}));
}
} // namespace
} // namespace Orvik::GUI
