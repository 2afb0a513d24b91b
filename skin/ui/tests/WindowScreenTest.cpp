/*
 * Loads small skins with one WINDOW element, shows the window through its visible parameter and
 * reads its rectangle back from the windowing layer. One test asks for places beyond the edges of
 * the virtual screen and expects the window inside them, with the position parameters holding the
 * place it really got; the other expects a place inside the screen to stay as written. The order
 * is load, attach, show, then search, because the search goes through the windows whose parent is
 * the attached top-level window.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// A WINDOW placed by its positions, for the first top-level window the
// skin's window owns.
class WindowScreenTest : public SkinWidgetTest
{
protected:
    wl::HWND Owned()
    {
        // Walks the siblings of top from the first in order. A match must have top as its parent
        // and hold a child window, so an owned window with nothing in it is passed over; null when
        // none fits.
        for (wl::HWND window = wl::GetWindow(top, wl::GW_HWNDFIRST); window != nullptr;
             window = wl::GetWindow(window, wl::GW_HWNDNEXT))
            if (window != top && wl::GetParent(window) == top &&
                wl::GetWindow(window, wl::GW_CHILD) != nullptr)
                return window;
        return nullptr;
    }
    double Value(const char* id) { return Param(id)->GetValue(); }
};

TEST_F(WindowScreenTest, AShownWindowIsPulledBackInsideTheVirtualScreenAndTheModelHearsWhere)
{
    const int left = wl::GetSystemMetrics(wl::SM_XVIRTUALSCREEN);
    const int top_ = wl::GetSystemMetrics(wl::SM_YVIRTUALSCREEN);
    const int right = left + wl::GetSystemMetrics(wl::SM_CXVIRTUALSCREEN);
    const int bottom = top_ + wl::GetSystemMetrics(wl::SM_CYVIRTUALSCREEN);
    // The last row only overlaps the edges: 80 wide and asked for at right - 10, the window would
    // end at right + 70.
    const struct
    {
        std::string h;
        std::string v;
    } rows[] = {
        {"100000", "-100000"},
        {"-1e12", "1e12"},
        {std::to_string(right - 10), std::to_string(bottom - 10)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.h + ", " + row.v);
        const std::string skin = "<SKIN><EXPOSED_OBJECTS object_ids='w.visible;w.h_position;w.v_position'/>"
                                 "<WINDOW id='w' width='80' height='40' h_position='" +
                                 row.h + "' v_position='" + row.v +
                                 "'><WIDGET width='5' height='5'/></WINDOW></SKIN>";
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false));
        // Attaching happens only in the first pass; later rows load their skin into the widget
        // that is already attached.
        if (&row == &rows[0])
            Attach();
        Param("w.visible")->SetValue(1.0);
        const wl::HWND window = Owned();
        ASSERT_NE(window, nullptr);
        wl::RECT rect{};
        wl::GetWindowRect(window, &rect);
        EXPECT_GE(rect.left, left);
        EXPECT_GE(rect.top, top_);
        EXPECT_LE(rect.right, right);
        EXPECT_LE(rect.bottom, bottom);
        EXPECT_EQ(Value("w.h_position"), rect.left);
        EXPECT_EQ(Value("w.v_position"), rect.top);
    }
}

TEST_F(WindowScreenTest, APositionInsideTheScreenIsKept)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='w.visible'/>"
                                 "<WINDOW id='w' width='80' height='40' h_position='30' v_position='20'>"
                                 "<WIDGET width='5' height='5'/></WINDOW></SKIN>",
                                 1.0, false));
    Attach();
    Param("w.visible")->SetValue(1.0);
    wl::RECT rect{};
    wl::GetWindowRect(Owned(), &rect);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 20);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
