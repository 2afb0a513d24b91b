// The test framework first: Xlib defines None as a macro.
#include "plugin/vst2/tests/x11/ModuleEditorX11Test.h"
#include "plugin/vst2/tests/x11/CPopupWatch.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
constexpr std::uint32_t kBackground = 0x203040;
constexpr std::uint32_t kRed = 0xFF0000;

struct CBox
{
    int left, top, right, bottom;
};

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

enum class EGraph
{
    kWaveform,
    kSpectrum
};

// The box inside a graph's grid: the grid lines of the slot panel's two
// graphs are the columns and rows mostly of the grid colour; the waveform is
// the left-hand graph, the spectrum the right-hand one. Empty when no such
// grid is found.
CBox GraphGrid(const CServerImage& image, EGraph graph, std::vector<int>& columns, std::vector<int>& rows)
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
    // The columns before or after the widest gap between two grid columns.
    std::size_t first = 0;
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i] - all[i - 1] > 40)
            first = i;
    if (graph == EGraph::kSpectrum)
        columns.assign(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    else
        columns.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first));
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

constexpr std::uint32_t kSelectedStrip = 0x27323c;

// The fills of the slot strips' frames, selected or not, from left to right.
std::vector<CBox> SlotStrips(const CServerImage& image)
{
    std::vector<CBox> strips = Areas(image, kSelectedStrip, 2000);
    const std::vector<CBox> others = Areas(image, 0x222a32, 2000);
    strips.insert(strips.end(), others.begin(), others.end());
    std::sort(strips.begin(), strips.end(), [](const CBox& a, const CBox& b) { return a.left < b.left; });
    return strips;
}

// The shipped default skin, chosen through the state, drawn in a plain X
// window: its size, its background, the five slot selectors, the header
// text, the spectrum's grid, and its curve once an impulse response is
// restored with a state.
TEST_F(ModuleEditorX11Test, TheShippedDefaultSkinShowsInAPlainWindow)
{
    VSTHost::CVSTTestHost& host = AddHost();
    const Window editor = OpenShippedSkin(host);
    ASSERT_NE(editor, 0u);
    const CServerImage image(m_display, editor);
    Keep(image);
    ASSERT_EQ(std::make_pair(image.width, image.height), EditorRect(host));

    // The skin's background colour dominates the whole image.
    EXPECT_EQ(Dominant(image), 0x161b21U);

    // Slot 1 selected, slots 2 to 5 not: one area of the selected fill, four
    // of the other, side by side in one row, of one size.
    EXPECT_EQ(Areas(image, kSelectedStrip, 2000).size(), 1u);
    const std::vector<CBox> selectors = SlotStrips(image);
    ASSERT_EQ(selectors.size(), 5u);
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
    const CBox spectrum = GraphGrid(image, EGraph::kSpectrum, columns, rows);
    ASSERT_GE(columns.size(), 5u);
    ASSERT_GE(rows.size(), 3u);
    for (const std::vector<int>* lines : {&columns, &rows})
        for (std::size_t i = 1; i < lines->size(); ++i)
            EXPECT_GE((*lines)[i] - (*lines)[i - 1], 3) << i;
    EXPECT_GE(spectrum.right - spectrum.left, 200);
    EXPECT_GE(spectrum.bottom - spectrum.top, 60);
    const auto spectrumOf = [&](const CServerImage& shown)
    {
        std::vector<std::uint32_t> pixels;
        for (int y = spectrum.top; y <= spectrum.bottom; ++y)
            for (int x = spectrum.left; x <= spectrum.right; ++x)
                pixels.push_back(shown.At(x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> before = spectrumOf(image);

    // An impulse response in slot 1, restored with the state of a factory
    // preset: the spectrum's curve spans the graph once the response is
    // prepared in the background, which a busy machine may delay.
    RestoreFactoryResponse(host, "Small Room");
    auto loaded = std::make_unique<CServerImage>(m_display, editor);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (spectrumOf(*loaded) == before && std::chrono::steady_clock::now() < end)
    {
        Idle(3);
        loaded = std::make_unique<CServerImage>(m_display, editor);
    }
    Keep(*loaded, "_Loaded");
    EXPECT_NE(spectrumOf(*loaded), before) << "the spectrum shows the impulse response";
    EXPECT_GE(CurveColumns(*loaded, spectrum) * 10, (spectrum.right - spectrum.left + 1) * 9);
    host.CloseEditor();
}

// The first run of columns holding the colour within the rows [top, bottom].
std::pair<int, int> FirstColumns(const CServerImage& image, std::uint32_t colour, int top, int bottom)
{
    const auto holds = [&](int x)
    {
        for (int y = top; y <= bottom; ++y)
            if (image.At(x, y) == colour)
                return true;
        return false;
    };
    int first = 0;
    while (first < image.width && !holds(first))
        ++first;
    int last = first;
    while (last + 1 < image.width && holds(last + 1))
        ++last;
    return {first, last};
}

// The runs of rows, at least the given height, holding the colour below the
// row and within the columns [left, right].
std::vector<std::pair<int, int>> RowRuns(const CServerImage& image, std::uint32_t colour, int below,
                                         int height, int left, int right)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = below + 1; y <= image.height; ++y)
    {
        bool holds = false;
        for (int x = left; x <= right && y < image.height && !holds; ++x)
            holds = image.At(x, y) == colour;
        if (holds && start < 0)
            start = y;
        if (!holds && start >= 0)
        {
            if (y - start >= height)
                runs.emplace_back(start, y - 1);
            start = -1;
        }
    }
    return runs;
}

// The shipped default skin's sections start at one left edge: the header's
// title, the slot strips' frames and the first knob of each of the selected
// slot's two knob rows, a knob being centred in its name's width. The ducking
// gain reduction meter is named and, with nothing ducked, empty; once the
// input ducks the response, it fills from its foot.
TEST_F(ModuleEditorX11Test, TheShippedSkinsSectionsShareOneLeftEdgeAndTheDuckingMeterReadsReduction)
{
    VSTHost::CVSTTestHost& host = AddHost();
    const Window editor = OpenShippedSkin(host);
    ASSERT_NE(editor, 0u);
    const CServerImage image(m_display, editor);
    Keep(image);

    // The strips' frames: 2 pixels around their fills.
    const std::vector<CBox> strips = SlotStrips(image);
    ASSERT_EQ(strips.size(), 5u);
    const CBox first = strips.front();
    const int edge = first.left - 2;

    // The title's letters in the accent colour, above the strips' frames.
    constexpr std::uint32_t kAccent = 0x4fa3c7;
    const int title = FirstColumns(image, kAccent, 0, first.top - 4).first;

    // The knobs' bodies: the panel's two knob rows are the first two runs of
    // rows holding them below the strips and within a knob's width of the
    // strips' edge; "Channels" is 64 wide, "Low Cut" 48.
    constexpr std::uint32_t kKnobBody = 0x2b353f;
    const std::vector<std::pair<int, int>> rows =
        RowRuns(image, kKnobBody, first.bottom + 4, 8, 0, edge + 64);
    ASSERT_GE(rows.size(), 2u);
    std::vector<int> knobs;
    for (std::size_t row = 0; row < 2; ++row)
    {
        const auto [from, to] = FirstColumns(image, kKnobBody, rows[row].first, rows[row].second);
        knobs.push_back((from + to + 1) / 2 - (row == 0 ? 64 : 48) / 2);
    }

    // The title's first letter starts within its bearing and smoothed edge.
    EXPECT_LE(std::abs(title - edge), 3) << "header " << title << ", strips " << edge;
    EXPECT_EQ(knobs[0], edge) << "first knob row";
    EXPECT_EQ(knobs[1], edge) << "second knob row";

    // The meters' tracks below the knob rows: the gain reduction's, then the
    // output's two, all dark, none lit, and a name above the first.
    std::vector<CBox> tracks = Areas(image, 0x0b0e11, 300);
    std::erase_if(
        tracks, [&](const CBox& box)
        { return box.top <= rows[1].second || box.right - box.left != 5 || box.bottom - box.top < 59; });
    ASSERT_EQ(tracks.size(), 3u) << "the ducking meter is not empty";
    std::sort(tracks.begin(), tracks.end(), [](const CBox& a, const CBox& b) { return a.left < b.left; });
    const CBox reduction = tracks[0];
    int name = 0;
    for (int y = std::max(0, reduction.top - 16); y < reduction.top; ++y)
        for (int x = reduction.left - 20; x <= reduction.right + 20; ++x)
            name += Luminance(image.At(x, y)) >= 100 ? 1 : 0;
    EXPECT_GT(name, 10) << "the ducking meter has no name";

    // A loud input ducks the response by its whole "Amount".
    host.SetParameter(198, 1.0F);
    std::vector<std::vector<float>> sine(2, std::vector<float>(512));
    for (std::size_t i = 0; i < sine[0].size(); ++i)
        sine[0][i] = sine[1][i] = 0.9F * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int lit = 0;
    std::unique_ptr<CServerImage> ducked;
    while (lit == 0 && std::chrono::steady_clock::now() < end)
    {
        for (int block = 0; block < 8; ++block)
            host.Process(sine);
        Idle(2);
        ducked = std::make_unique<CServerImage>(m_display, editor);
        lit = 0;
        for (int y = reduction.top; y <= reduction.bottom; ++y)
            lit += ducked->At(reduction.left + 3, y) == kAccent ? 1 : 0;
    }
    ASSERT_NE(ducked, nullptr);
    Keep(*ducked, "_Ducked");
    EXPECT_GT(lit, 0) << "the ducking meter stays empty while the input ducks";
    EXPECT_EQ(ducked->At(reduction.left + 3, reduction.bottom), kAccent)
        << "the reduction does not rise from the foot";
    host.CloseEditor();
}

// The columns of the box with a pixel brighter than grid and origin lines
// more than 3 pixels off its centre row.
int ColumnsOffCentre(const CServerImage& image, const CBox& box)
{
    const int centre = (box.top + box.bottom) / 2;
    int columns = 0;
    for (int x = box.left; x <= box.right; ++x)
    {
        bool off = false;
        for (int y = box.top; y <= box.bottom && !off; ++y)
            off = std::abs(y - centre) > 3 && Luminance(image.At(x, y)) >= 80;
        columns += off ? 1 : 0;
    }
    return columns;
}

// Pixels of the box near the colour (each channel within 24).
int PixelsNear(const CServerImage& image, const CBox& box, std::uint32_t colour)
{
    int count = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
        {
            const std::uint32_t pixel = image.At(x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                        static_cast<int>((colour >> shift) & 0xFF)) <= 24;
            count += near ? 1 : 0;
        }
    return count;
}

// The shipped default skin with a factory preset's response, as a user meets
// it: the waveform shows the response "Energy" normalises, a control's name
// opens its setup menu on a right click and keeps its value (the menu's
// "MIDI Learn" then ties the control to a MIDI controller), and an edit
// shows the modified mark beside the preset's name.
TEST_F(ModuleEditorX11Test, TheShippedSkinShowsTheResponseTheSetupMenuAndTheModifiedMark)
{
    VSTHost::CVSTTestHost& host = AddHost();
    const Window editor = OpenShippedSkin(host);
    ASSERT_NE(editor, 0u);
    RestoreFactoryResponse(host, "Small Room");

    // "IR Normalize 1" is "Energy"; the waveform's curve, brighter than the
    // grid, leaves its centre line (the grid's origin line) while the
    // response decays, once the response is prepared in the background.
    ASSERT_EQ(host.GetParameterDisplay(12), "Energy");
    auto shown = std::make_unique<CServerImage>(m_display, editor);
    std::vector<int> columns;
    std::vector<int> rows;
    CBox waveform = GraphGrid(*shown, EGraph::kWaveform, columns, rows);
    ASSERT_GE(waveform.right - waveform.left, 200);
    // The curve hides the grid's first column: the top row tells the ends.
    while (waveform.left > 0 && shown->At(waveform.left - 1, waveform.top) == kGridColour)
        --waveform.left;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int away = ColumnsOffCentre(*shown, waveform);
    while (away < 20 && std::chrono::steady_clock::now() < end)
    {
        Idle(3);
        shown = std::make_unique<CServerImage>(m_display, editor);
        away = ColumnsOffCentre(*shown, waveform);
    }
    const CServerImage& image = *shown;
    Keep(image);
    EXPECT_GE(away, 20) << "the waveform is a flat line";

    // The knobs' bodies, below the slot selectors (the header's buttons share
    // their fill); the first of the panel's top row is "Channels" of slot 1
    // (parameter 9), its name right above it.
    const std::vector<CBox> selected = Areas(image, 0x27323c, 2000);
    ASSERT_EQ(selected.size(), 1u);
    std::vector<CBox> knobs = Areas(image, 0x2b353f, 300);
    std::erase_if(knobs, [&](const CBox& box) { return box.top <= selected[0].bottom; });
    ASSERT_FALSE(knobs.empty());
    std::sort(knobs.begin(), knobs.end(),
              [](const CBox& a, const CBox& b) { return std::tie(a.top, a.left) < std::tie(b.top, b.left); });
    const CBox channels = knobs.front();
    const int x = (channels.left + channels.right) / 2;
    const int nameY = channels.top - 18;
    host.SetParameter(9, 0.8F);
    Idle(3);
    const float before = host.GetParameter(9);
    {
        // The menu's first entry, "MIDI Learn".
        CPopupWatch watch({XK_Down, XK_Return});
        Click(editor, x, nameY, Button3);
        Idle(10);
        watch.Stop();
        EXPECT_TRUE(watch.Seen()) << "no menu";
    }
    EXPECT_EQ(host.GetParameter(9), before) << "the right click changed the value";
    // The parameter learns controller 20, which then moves it.
    const std::vector<std::vector<float>> silence(2, std::vector<float>(512));
    host.SendMidi({{0, {0xB0, 20, 64}}});
    host.Process(silence);
    Idle(10);
    host.SendMidi({{0, {0xB0, 20, 0}}});
    host.Process(silence);
    Idle(5);
    EXPECT_EQ(host.GetParameter(9), 0.0F) << "the menu was not the parameter's setup menu";

    // No mark after the load; a wheel step over the knob marks the preset.
    // The header is the band above the slot selectors.
    const CBox header{0, 0, image.width - 1, selected[0].top - 1};
    EXPECT_EQ(PixelsNear(image, header, 0xe0a040), 0);
    const float unedited = host.GetParameter(9);
    SendPointer(editor, MotionNotify, x, (channels.top + channels.bottom) / 2, 0);
    SendPointer(editor, ButtonPress, x, (channels.top + channels.bottom) / 2, Button4);
    Idle(15);
    EXPECT_NE(host.GetParameter(9), unedited) << "the wheel made no edit";
    const CServerImage edited(m_display, editor);
    Keep(edited, "_Edited");
    EXPECT_GT(PixelsNear(edited, header, 0xe0a040), 10) << "no modified mark";
    host.CloseEditor();
}

// The about box, opened with the header's last button: no text shares the
// rows of its Close button.
TEST_F(ModuleEditorX11Test, TheAboutBoxKeepsItsTextsClearOfItsCloseButton)
{
    VSTHost::CVSTTestHost& host = AddHost();
    const Window editor = OpenShippedSkin(host);
    ASSERT_NE(editor, 0u);
    const CServerImage image(m_display, editor);
    const std::vector<CBox> selected = Areas(image, 0x27323c, 2000);
    ASSERT_EQ(selected.size(), 1u);
    std::vector<CBox> buttons = Areas(image, 0x2b353f, 300);
    std::erase_if(buttons, [&](const CBox& box) { return box.bottom >= selected[0].top; });
    ASSERT_FALSE(buttons.empty());
    const CBox about = *std::max_element(buttons.begin(), buttons.end(),
                                         [](const CBox& a, const CBox& b) { return a.left < b.left; });
    const int x = (about.left + about.right) / 2;
    const int y = (about.top + about.bottom) / 2;
    CPopupWatch watch({XK_Escape});
    Click(editor, x, y, Button1);
    Idle(20);
    watch.Stop();
    ASSERT_TRUE(watch.Seen()) << "no about box";
    ASSERT_NE(watch.Image(), nullptr);
    const CServerImage& box = *watch.Image();
    Keep(box);
    const std::vector<CBox> close = Areas(box, 0x2f3d49, 500);
    ASSERT_EQ(close.size(), 1u);
    int text = 0;
    for (int row = close[0].top; row <= close[0].bottom; ++row)
        for (int column = 0; column < close[0].left - 2; ++column)
            text += Luminance(box.At(column, row)) >= 120 ? 1 : 0;
    EXPECT_EQ(text, 0) << "a text shares the Close button's rows";
    host.CloseEditor();
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
