// The test framework first: Xlib defines None as a macro.
#include "skin/widgets/tests/x11/CServerImage.h"

#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"
#include "plugin/vst2/tests/TestModuleCopy.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
using Orvik::DataModel::GUIWidgets::Testing::CServerImage;

constexpr std::uint32_t kBackground = 0x203040;
constexpr std::uint32_t kRed = 0xFF0000;

struct CBox
{
    int left, top, right, bottom;
};

// A host with its own X connection and top-level window, idling the editor
// at 30 Hz from its own loop.
class ModuleEditorX11Test : public testing::Test
{
protected:
    // One connection for the whole suite: a virtual server whose last client
    // leaves resets, and refuses connections meanwhile.
    static void SetUpTestSuite() { s_display = XOpenDisplay(nullptr); }
    static void TearDownTestSuite()
    {
        if (s_display != nullptr)
            XCloseDisplay(s_display);
        s_display = nullptr;
    }

    void SetUp() override
    {
        m_display = s_display;
        if (m_display == nullptr)
            GTEST_SKIP() << "no X server";
        m_threadsBefore = Count("/proc/self/task", false);
        m_socketsBefore = Count("/proc/self/fd", true);
        ASSERT_TRUE(m_module.Load(CTestModuleCopy::Path())) << m_module.GetError();
    }
    void TearDown() override
    {
        if (m_display == nullptr)
            return;
        m_hosts.clear();
        if (m_module.IsLoaded())
            EXPECT_TRUE(m_module.Unload());
        for (const Window window : m_windows)
            XDestroyWindow(m_display, window);
        XSync(m_display, False);
    }

    VSTHost::CVSTTestHost& AddHost()
    {
        m_hosts.push_back(std::make_unique<VSTHost::CVSTTestHost>());
        EXPECT_TRUE(m_hosts.back()->Open(m_module));
        return *m_hosts.back();
    }

    Window MakeWindow(int width, int height)
    {
        const Window window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, 0xFFFFFF);
        XMapWindow(m_display, window);
        XSync(m_display, False);
        m_windows.push_back(window);
        return window;
    }

    // Accepts the editor's size by resizing the window.
    void ResizeOnRequest(VSTHost::CVSTTestHost& host, Window window)
    {
        host.SetSizeWindowHandler(
            [this, window](int width, int height)
            {
                XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
                XSync(m_display, False);
                return true;
            });
    }

    void Idle(int calls)
    {
        for (int i = 0; i < calls; ++i)
        {
            for (const auto& host : m_hosts)
                host->IdleEditor();
            XSync(m_display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    }

    std::vector<Window> Children(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count) != 0)
            result.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
        return result;
    }

    std::pair<int, int> Size(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        return {attributes.width, attributes.height};
    }

    static std::pair<int, int> EditorRect(VSTHost::CVSTTestHost& host)
    {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(host.GetEditorRect(width, height));
        return {width, height};
    }

    // Kept in the test's working folder of the build tree on every run.
    void Keep(const CServerImage& image, const std::string& suffix = "")
    {
        const std::string path = std::string("plugin_vst2_x11_") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name() + suffix +
                                 ".png";
        image.SavePng(path);
    }

    static std::uint32_t Dominant(const CServerImage& image)
    {
        std::map<std::uint32_t, int> counts;
        for (const std::uint32_t pixel : image.pixels)
            ++counts[pixel];
        std::uint32_t best = 0;
        int most = -1;
        for (const auto& [pixel, count] : counts)
            if (count > most)
            {
                best = pixel;
                most = count;
            }
        return best;
    }

    // The entries of the folder; of the descriptors only the sockets.
    static int Count(const char* folder, bool sockets)
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            count += !sockets || target.rfind("socket:", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    static Display* s_display;
    Display* m_display = nullptr;
    int m_threadsBefore = 0;
    int m_socketsBefore = 0;
    VSTHost::CVSTModule m_module;
    std::vector<std::unique_ptr<VSTHost::CVSTTestHost>> m_hosts;
    std::vector<Window> m_windows;
};

Display* ModuleEditorX11Test::s_display = nullptr;

TEST_F(ModuleEditorX11Test, TheEditorDrawsItsSkinAsOneChildOfTheHostWindowAndFollowsAZoom)
{
    VSTHost::CVSTTestHost& host = AddHost();
    const auto rect = EditorRect(host);
    EXPECT_EQ(rect, std::make_pair(kTestSkinWidth, kTestSkinHeight));
    const Window window = MakeWindow(rect.first, rect.second);
    ResizeOnRequest(host, window);
    ASSERT_TRUE(host.OpenEditor(window));
    Idle(10);

    const std::vector<Window> children = Children(window);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(Size(children[0]), rect);
    const CServerImage image(m_display, window);
    Keep(image);
    EXPECT_EQ(Dominant(image), kBackground);
    int red = 0;
    for (const std::uint32_t pixel : image.pixels)
        red += pixel == kRed ? 1 : 0;
    EXPECT_EQ(red, 20 * 20);
    // The skin's only element: centred in it.
    const int left = (kTestSkinWidth - 20) / 2;
    const int top = (kTestSkinHeight - 20) / 2;
    EXPECT_EQ(image.At(left, top), kRed);
    EXPECT_EQ(image.At(left + 19, top + 19), kRed);
    EXPECT_EQ(image.At(left - 1, top - 1), kBackground);
    EXPECT_EQ(image.At(left + 20, top + 20), kBackground);

    // 150 %, as a restored state asks.
    std::vector<char> chunk = host.GetChunk();
    std::string text(chunk.begin(), chunk.end());
    const std::size_t key = text.find("skinZoom");
    ASSERT_NE(key, std::string::npos);
    const std::size_t open = text.find('"', key);
    text.replace(open + 1, text.find('"', open + 1) - open - 1, "1.5");
    ASSERT_TRUE(host.SetChunk({text.begin(), text.end()}));
    Idle(10);
    const std::pair<int, int> zoomed{kTestSkinWidth * 3 / 2, kTestSkinHeight * 3 / 2};
    EXPECT_EQ(Size(window), zoomed);
    const std::vector<Window> after = Children(window);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(Size(after[0]), zoomed);

    host.CloseEditor();
    XSync(m_display, False);
    EXPECT_TRUE(Children(window).empty());
}

TEST_F(ModuleEditorX11Test, AHostDestroyingItsWindowFirstCostsNothingAndTheNextOpenWorks)
{
    VSTHost::CVSTTestHost& host = AddHost();
    const auto rect = EditorRect(host);
    const Window first = MakeWindow(rect.first, rect.second);
    ASSERT_TRUE(host.OpenEditor(first));
    Idle(3);
    XDestroyWindow(m_display, first);
    m_windows.clear();
    XSync(m_display, False);
    Idle(3);
    host.CloseEditor();

    const Window second = MakeWindow(rect.first, rect.second);
    ASSERT_TRUE(host.OpenEditor(second));
    Idle(3);
    EXPECT_EQ(Children(second).size(), 1u);
    host.CloseEditor();
}

TEST_F(ModuleEditorX11Test, TwentyOpensAndClosesThenTheEffectAndTheModuleGo)
{
    VSTHost::CVSTTestHost& host = AddHost();
    const auto rect = EditorRect(host);
    const Window window = MakeWindow(rect.first, rect.second);
    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE(host.OpenEditor(window));
        Idle(1);
        host.CloseEditor();
        XSync(m_display, False);
        ASSERT_TRUE(Children(window).empty()) << round;
    }
    ASSERT_TRUE(host.OpenEditor(window));
    Idle(1);
    // The effect closes with its editor open; then the module goes.
    m_hosts.clear();
    EXPECT_TRUE(m_module.Unload());
    EXPECT_EQ(Count("/proc/self/task", false), m_threadsBefore) << "a thread of the module is left";
    EXPECT_EQ(Count("/proc/self/fd", true), m_socketsBefore) << "an X connection of the module is left";
}

TEST_F(ModuleEditorX11Test, TwoEditorsDrawAtOnceAndClosingOneLeavesTheOther)
{
    VSTHost::CVSTTestHost& first = AddHost();
    VSTHost::CVSTTestHost& second = AddHost();
    const auto rect = EditorRect(first);
    const Window one = MakeWindow(rect.first, rect.second);
    const Window two = MakeWindow(rect.first, rect.second);
    ASSERT_TRUE(first.OpenEditor(one));
    ASSERT_TRUE(second.OpenEditor(two));
    Idle(5);
    EXPECT_EQ(Children(one).size(), 1u);
    EXPECT_EQ(Children(two).size(), 1u);
    first.CloseEditor();
    XSync(m_display, False);
    Idle(5);
    EXPECT_TRUE(Children(one).empty());
    const CServerImage image(m_display, two);
    Keep(image);
    EXPECT_EQ(Dominant(image), kBackground);
    second.CloseEditor();
}
// The bounding boxes of the 4-connected areas of one colour covering at
// least the given number of pixels.
std::vector<CBox> Areas(const CServerImage& image, std::uint32_t colour, int minimum)
{
    std::vector<CBox> areas;
    std::vector<bool> seen(image.pixels.size(), false);
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(image.pixels.size()); ++start)
    {
        if (seen[start] || image.pixels[start] != colour)
            continue;
        CBox box{image.width, image.height, -1, -1};
        int count = 0;
        stack.push_back(start);
        seen[start] = true;
        while (!stack.empty())
        {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % image.width;
            const int y = at / image.width;
            ++count;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
            for (const auto& [dx, dy] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            {
                const int nx = x + dx;
                const int ny = y + dy;
                const int next = ny * image.width + nx;
                if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height && !seen[next] &&
                    image.pixels[next] == colour)
                {
                    seen[next] = true;
                    stack.push_back(next);
                }
            }
        }
        if (count >= minimum)
            areas.push_back(box);
    }
    return areas;
}

constexpr std::uint32_t kGridColour = 0x26303a;

int Luminance(std::uint32_t pixel)
{
    return static_cast<int>((((pixel >> 16) & 0xFF) * 3 + ((pixel >> 8) & 0xFF) * 6 + (pixel & 0xFF)) / 10);
}

// The box inside the spectrum's grid: the grid lines of the slot panel's two
// graphs are the columns and rows mostly of the grid colour; the spectrum is
// the right-hand graph. Empty when no such grid is found.
CBox SpectrumGrid(const CServerImage& image, std::vector<int>& columns, std::vector<int>& rows)
{
    std::vector<int> all;
    for (int x = 0; x < image.width; ++x)
    {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            count += image.At(x, y) == kGridColour ? 1 : 0;
        if (count >= 60)
            all.push_back(x);
    }
    // The columns after the widest gap between two grid columns.
    std::size_t first = 0;
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i] - all[i - 1] > 40)
            first = i;
    columns.assign(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    if (columns.empty())
        return {0, 0, -1, -1};
    for (int y = 0; y < image.height; ++y)
    {
        int count = 0;
        for (int x = columns.front(); x <= columns.back(); ++x)
            count += image.At(x, y) == kGridColour ? 1 : 0;
        if (count >= (columns.back() - columns.front()) / 2)
            rows.push_back(y);
    }
    if (rows.empty())
        return {0, 0, -1, -1};
    return {columns.front(), rows.front(), columns.back(), rows.back()};
}

// The columns of the box holding a pixel much brighter than grid and origin
// lines: the curve's, drawn in the skin's text colour.
int CurveColumns(const CServerImage& image, const CBox& box)
{
    int columns = 0;
    for (int x = box.left; x <= box.right; ++x)
    {
        bool curve = false;
        for (int y = box.top; y <= box.bottom && !curve; ++y)
            curve = Luminance(image.At(x, y)) >= 96;
        columns += curve ? 1 : 0;
    }
    return columns;
}

// The shipped default skin, chosen through the state, drawn in a plain X
// window: its size, its background, the five slot selectors, the header
// text, the spectrum's grid, and its curve once an impulse response is
// restored with a state.
TEST_F(ModuleEditorX11Test, TheShippedDefaultSkinShowsInAPlainWindow)
{
    VSTHost::CVSTTestHost& host = AddHost();
    std::vector<char> chunk = host.GetChunk();
    std::string text(chunk.begin(), chunk.end());
    const std::string useDefault = "useDefault=\"1\"";
    const std::size_t key = text.find(useDefault);
    ASSERT_NE(key, std::string::npos);
    text.replace(key, useDefault.size(),
                 "useDefault=\"0\" skinFile=\"" + CTestModuleCopy::FactorySkin() + "\"");
    ASSERT_TRUE(host.SetChunk({text.begin(), text.end()}));
    // Every slot active, so none is dimmed; running, so that impulse
    // responses are prepared.
    host.SetParameter(7, 1.0F);
    host.Resume(48000.0F, 512);

    const Window window = MakeWindow(100, 100);
    ASSERT_TRUE(host.OpenEditor(window));
    Idle(15);
    const auto rect = EditorRect(host);
    XResizeWindow(m_display, window, static_cast<unsigned>(rect.first), static_cast<unsigned>(rect.second));
    Idle(5);
    EXPECT_GT(rect.first, kTestSkinWidth);
    EXPECT_GT(rect.second, kTestSkinHeight);
    const std::vector<Window> children = Children(window);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(Size(children[0]), rect);
    const CServerImage image(m_display, children[0]);
    Keep(image);
    ASSERT_EQ(std::make_pair(image.width, image.height), rect);

    // The skin's background colour dominates the whole image.
    EXPECT_EQ(Dominant(image), 0x161b21U);

    // Slot 1 selected, slots 2 to 5 not: one area of the selected fill, four
    // of the other, side by side in one row, of one size.
    std::vector<CBox> selectors = Areas(image, 0x27323c, 2000);
    const std::vector<CBox> others = Areas(image, 0x222a32, 2000);
    EXPECT_EQ(selectors.size(), 1u);
    selectors.insert(selectors.end(), others.begin(), others.end());
    ASSERT_EQ(selectors.size(), 5u);
    std::sort(selectors.begin(), selectors.end(),
              [](const CBox& a, const CBox& b) { return a.left < b.left; });
    for (std::size_t i = 1; i < selectors.size(); ++i)
    {
        EXPECT_GT(selectors[i].left, selectors[i - 1].right) << i;
        EXPECT_EQ(selectors[i].top, selectors[0].top) << i;
        EXPECT_EQ(selectors[i].right - selectors[i].left, selectors[0].right - selectors[0].left) << i;
    }

    // The header band, above the selectors: the title's letters in the
    // accent colour, and the preset name and labels in light text.
    int title = 0;
    int light = 0;
    for (int y = 0; y < selectors[0].top; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            title += image.At(x, y) == 0x4fa3c7 ? 1 : 0;
            light += Luminance(image.At(x, y)) >= 160 ? 1 : 0;
        }
    EXPECT_GT(title, 50);
    EXPECT_GT(light, 200);

    // The spectrum's grid: lines apart from each other, not a fill, across
    // most of a 300 by 110 graph.
    std::vector<int> columns;
    std::vector<int> rows;
    const CBox spectrum = SpectrumGrid(image, columns, rows);
    ASSERT_GE(columns.size(), 5u);
    ASSERT_GE(rows.size(), 3u);
    for (const std::vector<int>* lines : {&columns, &rows})
        for (std::size_t i = 1; i < lines->size(); ++i)
            EXPECT_GE((*lines)[i] - (*lines)[i - 1], 3) << i;
    EXPECT_GE(spectrum.right - spectrum.left, 200);
    EXPECT_GE(spectrum.bottom - spectrum.top, 60);
    std::vector<std::uint32_t> before;
    for (int y = spectrum.top; y <= spectrum.bottom; ++y)
        for (int x = spectrum.left; x <= spectrum.right; ++x)
            before.push_back(image.At(x, y));

    // An impulse response in slot 1, restored with the state of a factory
    // preset: the spectrum's curve spans the graph.
    std::ifstream preset(CTestModuleCopy::FactoryPreset("Small Room"));
    const std::string stored((std::istreambuf_iterator<char>(preset)), std::istreambuf_iterator<char>());
    const std::string open = "<inputCustomProperties";
    const std::string close = "</inputCustomProperties>";
    const std::size_t from = stored.find(open);
    const std::size_t to = stored.find(close);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    std::vector<char> current = host.GetChunk();
    std::string state(current.begin(), current.end());
    const std::size_t at = state.find(open);
    ASSERT_NE(at, std::string::npos);
    state.replace(at, state.find(close, at) + close.size() - at,
                  stored.substr(from, to + close.size() - from));
    ASSERT_TRUE(host.SetChunk({state.begin(), state.end()}));
    Idle(15);
    const CServerImage loaded(m_display, children[0]);
    Keep(loaded, "_Loaded");
    std::vector<std::uint32_t> after;
    for (int y = spectrum.top; y <= spectrum.bottom; ++y)
        for (int x = spectrum.left; x <= spectrum.right; ++x)
            after.push_back(loaded.At(x, y));
    EXPECT_NE(before, after) << "the spectrum shows the impulse response";
    EXPECT_GE(CurveColumns(loaded, spectrum) * 10, (spectrum.right - spectrum.left + 1) * 9);
    host.CloseEditor();
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
