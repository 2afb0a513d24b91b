// The gallery skin, read from its folder in the sources, in a real top-level
// window on an X server: every element's box holds drawn pixels at scales 1
// and 2, its two windows show their content, a click pops its menu up, and a
// drag carries a value from one box to another. The images of the windows
// are kept as PNGs in the build tree.
#include "skin/ui/CSkinUIFactoryCustomWidgets.h"
#include "skin/ui/tests/CPaintingEngine.h"
#include "skin/ui/tests/CSwatchWidget.h"
#include "skin/ui/tests/FakeObjectTransfers.h"
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/x11/MenuKeys.h"
#include "skin/ui/tests/x11/SkinWidgetX11Fixture.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/WindowTree.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::GUIWidgets::Testing::CBox;

const std::string kGalleryFolder = std::string(ORVIK_SKIN_UI_TEST_SKINS) + "/gallery";
// The folder of the font the gallery loads with LOAD_FONT.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr int kWidth = 600;
constexpr int kHeight = 440;
constexpr std::uint32_t kGalleryBackground = 0xFFFFFF;
// The row of the elements that draw nothing of their own starts here.
constexpr int kUndrawnTop = 400;
// A point of the background no element covers.
constexpr int kEmptyX = 300;
constexpr int kEmptyY = 300;

struct CColoredBox
{
    CBox box;
    std::uint32_t color;
};

// The boxes the gallery's layout gives its widgets, each in one colour.
std::vector<CColoredBox> SolidBoxes()
{
    std::vector<CColoredBox> boxes;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 20; ++column)
            boxes.push_back({{"grid cell", 10 + column * 20, 10 + row * 20, 16, 16}, 0x3060C0});
    boxes.push_back({{"drag source", 10, 140, 60, 40}, 0xC03030});
    boxes.push_back({{"drop target", 80, 140, 60, 40}, 0x30A030});
    boxes.push_back({{"custom widget", 220, 140, 60, 40}, 0x208080});
    for (int item = 0; item < 3; ++item)
        boxes.push_back({{"collection item", 10 + item * 36, 200, 30, 30}, 0x8040C0});
    return boxes;
}

const CBox kMenuPicture{"menu picture", 150, 140, 60, 40};

class GalleryX11Test : public SkinWidgetX11Fixture
{
protected:
    void SetUp() override
    {
        SkinWidgetX11Fixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        System::CAllowedFolders folders;
        folders.AddReadFolder(kGalleryFolder.c_str());
        folders.AddReadFolder(kFontFolder);
        widget->SetAllowedFolders(folders);
        AddCustomWidgetFactory(widget->GetFactory().GetElementsHandler(), "SWATCH", &swatches, false);
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
    }

    // The shown top-level window of the skin other than the root, if any.
    wl::HWND ShownWindow()
    {
        for (wl::HWND candidate = wl::GetWindow(root, wl::GW_HWNDFIRST); candidate != nullptr;
             candidate = wl::GetWindow(candidate, wl::GW_HWNDNEXT))
            if (candidate != root && wl::GetParent(candidate) == root && wl::IsWindowVisible(candidate) &&
                wl::GetNativeWindowId(candidate) != 0)
                return candidate;
        return nullptr;
    }

    // Shows the window whose visibility the parameter holds, checks that it
    // shows its background and something else, keeps its image and hides it.
    void CheckWindow(const char* visible, std::uint32_t background, int scale, const std::string& name)
    {
        SCOPED_TRACE(name);
        DataModel::ICaptureParam* param = Param(visible);
        ASSERT_NE(param, nullptr);
        param->SetValue(1.0);
        wl::HWND window = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (window = ShownWindow()) != nullptr; }));
        const unsigned long id = wl::GetNativeWindowId(window);
        const CBox content{"content", 0, 0, 60, 40};
        const auto shown = [&](const CServerImage& image)
        {
            return image.Count(content, scale, background, true) > 0 &&
                   image.Count(content, scale, background, false) > 0;
        };
        EXPECT_TRUE(PumpUntil([&] { return shown(CServerImage(m_display, id)); }));
        const CServerImage image(m_display, id);
        EXPECT_EQ(image.width, 60 * scale);
        image.SavePng(std::string(ORVIK_SKIN_UI_TEST_OUTPUT) + "/gallery_" + name + "_" +
                      std::to_string(scale) + ".png");
        param->SetValue(0.0);
        EXPECT_TRUE(PumpUntil([&] { return ShownWindow() == nullptr; }));
    }

    // The root sized to the skin at the scale, the gallery loaded into it.
    bool LoadGallery(int scale)
    {
        wl::SetWindowPos(root, nullptr, 0, 0, kWidth * scale, kHeight * scale,
                         wl::SWP_NOMOVE | wl::SWP_NOZORDER);
        return widget->LoadSkinFile((kGalleryFolder + "/gallery.xml").c_str(), scale);
    }

    // The screen point of a point of the root.
    std::string Screen(int x, int y)
    {
        wl::RECT screen{};
        wl::GetWindowRect(root, &screen);
        return std::to_string(screen.left + x) + " " + std::to_string(screen.top + y);
    }

    DataModel::ICaptureParam* Param(const char* id)
    {
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->GetParam(id, false);
    }

    CFakeGUIAction* Action(GUIActions::GUIActionKind kind)
    {
        CFakeGUIAction* found = nullptr;
        for (const CFakeGUIActionCreator::Request& request : actions.requests)
            if (request.kind == kind)
                found = request.action;
        return found;
    }

    CSwatchFactory swatches{wl::RGB(0x20, 0x80, 0x80)};
    CPaintingEngineFactory engines;
    CFakeGUIActionCreator actions;
    CInstalledActionCreator installedActions{&actions};
    CFakeObjectTransferCreator transfers;
    TInstalled<IObjectTransferCreator, &SetObjectTransferCreator> installedTransfers{&transfers};
};

TEST_F(GalleryX11Test, EveryElementIsDrawnInItsBoxAtEveryScale)
{
    ASSERT_TRUE(widget->AttachToParent(root));
    const std::vector<CColoredBox> boxes = SolidBoxes();
    ASSERT_GE(boxes.size(), 100u);
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(LoadGallery(scale)) << (box.errors.empty() ? "" : box.errors[0]);
        const auto full = [&](const CServerImage& image, const CColoredBox& colored)
        {
            return image.Count(colored.box, scale, colored.color, true) ==
                   colored.box.width * colored.box.height * scale * scale;
        };
        // The picture: its face and its three bars, no background left.
        const auto picture = [&](const CServerImage& image)
        {
            return image.Count(kMenuPicture, scale, 0xE0A020, true) > 0 &&
                   image.Count(kMenuPicture, scale, 0x604010, true) > 0 &&
                   image.Count(kMenuPicture, scale, 0xFFFFFF, true) == 0;
        };
        // Every element outside the last row draws something unlike the
        // background picture in its box.
        const std::vector<CBox> elements = ElementBoxes();
        const auto elementDrawn = [&](const CServerImage& image, const CBox& element)
        {
            return element.y >= kUndrawnTop * scale ||
                   (element.width > 0 && element.height > 0 &&
                    image.Count(element, 1, kGalleryBackground, false) > 0);
        };
        const auto drawn = [&](const CServerImage& image)
        {
            for (const CColoredBox& colored : boxes)
                if (!full(image, colored))
                    return false;
            for (const CBox& element : elements)
                if (!elementDrawn(image, element))
                    return false;
            return picture(image) && image.At(kEmptyX * scale, kEmptyY * scale) == kGalleryBackground;
        };
        EXPECT_TRUE(PumpUntil([&] { return drawn(CServerImage(m_display, native)); }));
        wl::testing::PinGlDrivers();
        const CServerImage image(m_display, native);
        EXPECT_EQ(image.width, kWidth * scale);
        for (const CColoredBox& colored : boxes)
            EXPECT_TRUE(full(image, colored))
                << colored.box.name << " at " << colored.box.x << "," << colored.box.y;
        for (const CBox& element : elements)
            EXPECT_TRUE(elementDrawn(image, element))
                << element.name << " at " << element.x << "," << element.y << " " << element.width << "x"
                << element.height;
        EXPECT_TRUE(picture(image));
        EXPECT_EQ(image.At(kEmptyX * scale, kEmptyY * scale), kGalleryBackground) << "the background picture";
        image.SavePng(std::string(ORVIK_SKIN_UI_TEST_OUTPUT) + "/gallery_" + std::to_string(scale) + ".png");
        CheckWindow("win.visible", 0x00A0A0, scale, "window");
        CheckWindow("skml_win.visible", 0x2080F0, scale, "skml_window");
    }
    EXPECT_TRUE(box.errors.empty()) << (box.errors.empty() ? "" : box.errors[0]);
    // Each of the twelve GUI action types made its action.
    std::set<GUIActions::GUIActionKind> kinds;
    for (const CFakeGUIActionCreator::Request& request : actions.requests)
        kinds.insert(request.kind);
    EXPECT_EQ(kinds.size(), 12u);
}

// A click on the menu's picture pops the menu up as a window of its own;
// keys sent from outside pick the first item, whose action runs.
TEST_F(GalleryX11Test, AClickOnTheMenuPicturePopsARealMenu)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is missing";
    ASSERT_TRUE(widget->AttachToParent(root));
    ASSERT_TRUE(LoadGallery(1)) << (box.errors.empty() ? "" : box.errors[0]);
    CFakeGUIAction* copy = Action(GUIActions::GUIActionKind::CopyObject);
    ASSERT_NE(copy, nullptr);
    PumpFor(100);
    const CKeysForNextMenu keys("Down Return");
    ASSERT_TRUE(XDoTool("mousemove " + Screen(180, 160) + " click 1"));
    EXPECT_TRUE(PumpUntil([&] { return copy->runs == 1; }));
    EXPECT_FALSE(widget->GetSkinData().IsCaptured());
}

// The mouse pressed on the source box, moved and released over the target
// box: the target takes the source's value. The target box is a drop
// target only: it must take the mouse by default for the drag to find it.
TEST_F(GalleryX11Test, ADragCarriesTheValueFromOneBoxToAnother)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is missing";
    ASSERT_TRUE(widget->AttachToParent(root));
    ASSERT_TRUE(LoadGallery(1)) << (box.errors.empty() ? "" : box.errors[0]);
    DataModel::ICaptureParam* level = Param("level");
    DataModel::ICaptureParam* target = Param("target");
    ASSERT_TRUE(level != nullptr && target != nullptr);
    level->SetValue(42);
    PumpFor(100);
    // The drag's own loop runs inside the press's handling: the moves and the
    // release come from outside, after it started.
    const TestSupport::CTempFolder folder;
    const std::string done = folder.File("done");
    std::system(("(xdotool mousemove " + Screen(40, 160) + " mousedown 1 sleep 0.2 mousemove " +
                 Screen(60, 162) + " sleep 0.2 mousemove " + Screen(100, 160) + " sleep 0.2 mousemove " +
                 Screen(110, 161) + " sleep 0.2 mouseup 1; touch '" + done + "') >/dev/null 2>&1 &")
                    .c_str());
    EXPECT_TRUE(PumpUntil([&] { return target->GetValue() == 42; })) << target->GetValue();
    // Without a modifier it is a move: the source goes back to its default.
    EXPECT_EQ(level->GetValue(), 5);
    EXPECT_FALSE(widget->GetSkinData().IsCaptured());
    // The next test starts after the injected input has ended.
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(done); }));
}
} // namespace
} // namespace Orvik::AppEngine::Testing
