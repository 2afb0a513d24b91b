/*
 * Covers the drawing of a document by the children of its root, in two steps. First
 * ScanSVGDocument is asked directly for the ids of these children, and must give none when the
 * document holds something that rules layers out. Then strips built by Document and Strip are
 * drawn frame by frame through FirstFrameDifference, which must find the same bytes as in a
 * rendering of the whole document.
 */
#include "graphics/SVGBounds.h"
#include "graphics/SVGDocumentScan.h"
#include "graphics/tests/SVGFrameDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;

// Size and viewBox agree, so one user unit is one pixel at scale 1. The root attributes are
// appended right behind a closing quote and therefore have to begin with a space.
std::string Document(int width, int height, const std::string& body, const std::string& rootAttributes = "")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='" +
           std::to_string(width) + "' height='" + std::to_string(height) + "' viewBox='0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "'" + rootAttributes + ">" + body +
           "</svg>";
}

// A vertical strip of frames 30 pixels high, each a group with an id
// unless told otherwise, with anti-aliased curves and strokes up to the
// frame's edges; extra markup goes into every frame but the last.
std::string Strip(int frames, const std::string& extra = "", const std::string& groupAttributes = "",
                  bool ids = true)
{
    // Definitions shared by the frames: the circles are filled with the gradient, and extra markup
    // may refer to the dot. The gradient's translucent end would change the pixels if a frame were
    // painted twice.
    std::string body = "<defs><linearGradient id='shade' x1='0' y1='0' x2='0' y2='1'><stop offset='0' "
                       "stop-color='#3070b0'/><stop offset='1' stop-color='#e0e8f0' stop-opacity='0.5'/>"
                       "</linearGradient><circle id='dot' r='3' fill='#c04040'/></defs>";
    for (int frame = 0; frame < frames; ++frame)
    {
        // The line's end moves with the frame, from x 12 in frame 0 to x 24 in frame 6, so that a
        // wrong frame shows. The outline runs exactly along the frame's edges: 0.3 less half the
        // stroke is 0, and 0.3 + 39.4 + 0.3 is 40.
        body +=
            "<g" + (ids ? " id='frame" + std::to_string(frame) + "'" : std::string()) + groupAttributes +
            " transform='translate(0 " + std::to_string(frame * 30) + ")'>" +
            "<circle cx='20' cy='15' r='12.3' fill='url(#shade)' stroke='#56646f' stroke-width='1.7'/>"
            "<path d='M13.64 21.36 A9 9 0 1 1 26.36 21.36' fill='none' stroke='#4fa3c7' stroke-width='2.5' "
            "stroke-linecap='round'/><line x1='20' y1='15' x2='" +
            std::to_string(12 + 2 * frame) +
            "' y2='7.5' stroke='#e8eef2' stroke-width='2'/>"
            "<rect x='0.3' y='0.3' width='39.4' height='29.4' fill='none' "
            "stroke='#e8eef2' stroke-width='0.6' opacity='0.7'/>" +
            (frame + 1 < frames ? extra : std::string()) + "</g>";
    }
    return Document(40, frames * 30, body);
}

// The scan tells which documents may be drawn by their root's children.
TEST(SVGFrameLayersTest, OnlyPlainStacksOfElementsWithIdsAreLayered)
{
    struct Case
    {
        const char* what;
        std::string document;
        std::vector<std::string> layers;
    };
    const std::string shapes = "<rect id='a' width='4' height='4'/><circle id='b' cx='2' cy='8' r='2'/>";
    std::string many;
    std::vector<std::string> manyIds;
    // Runs one past the limit, so the markup holds kMaxSVGLayers + 1 rectangles.
    for (int i = 0; i <= kMaxSVGLayers; ++i)
    {
        manyIds.push_back("r" + std::to_string(i));
        many += "<rect id='" + manyIds.back() + "' y='" + std::to_string(i) + "' width='4' height='1'/>";
    }
    // Without its last entry the list fits the case at the limit, which cuts the last rectangle
    // off the markup. The case above the limit uses the markup whole and expects no layers.
    manyIds.pop_back();
    // An empty list means that the document must be drawn whole. Title and definitions do not
    // stand in the way and are not listed, while one unsuitable child discards the ids of its
    // suitable neighbours as well.
    const std::vector<Case> cases = {
        {"shapes with ids", Document(4, 12, shapes), {"a", "b"}},
        {"groups, uses and definitions",
         Document(4, 12,
                  "<title>t</title><defs><rect id='r' width='1' height='1'/></defs><g id='g'/>"
                  "<use id='u' xlink:href='#r' y='5'/>"),
         {"g", "u"}},
        {"a child without id", Document(4, 12, shapes + "<rect width='1' height='1'/>"), {}},
        {"a text child", Document(4, 12, shapes + "<text id='t'>x</text>"), {}},
        {"an id that a reference cannot name as it is",
         Document(4, 12, "<rect id='a b' width='4' height='4'/>"),
         {}},
        {"a shared id", Document(4, 12, shapes + "<g id='x'><rect id='a'/></g>"), {}},
        {"a transform on the root", Document(4, 12, shapes, " transform='scale(2)'"), {}},
        {"opacity on the root", Document(4, 12, shapes, " opacity='0.5'"), {}},
        {"a style on the root", Document(4, 12, shapes, " style='color:red'"), {}},
        {"a style sheet", Document(4, 12, "<style>rect{fill:red}</style>" + shapes), {}},
        {"a filter", Document(4, 12, "<g id='g'><rect filter='url(#f)'/></g>"), {}},
        {"a mask in a style", Document(4, 12, "<g id='g'><rect style='mask:url(#m)'/></g>"), {}},
        {"a clip path", Document(4, 12, "<defs><clipPath id='c'/></defs>" + shapes), {}},
        {"as many children as are measured", Document(4, kMaxSVGLayers, many.substr(0, many.rfind("<rect"))),
         manyIds},
        {"more children than are measured", Document(4, kMaxSVGLayers + 1, many), {}},
    };
    for (const Case& test : cases)
    {
        SVGDocumentCost cost;
        // The stale entry must be gone afterwards, even where there are no layers to report.
        // Having none is not a failure: the scan still returns true.
        std::vector<std::string> layers = {"stale"};
        ASSERT_TRUE(ScanSVGDocument(test.document.data(), test.document.size(), cost, &layers)) << test.what;
        EXPECT_EQ(layers, test.layers) << test.what;
    }
}

// A fixture with a name of its own, because GoogleTest does not let TEST and TEST_F share a suite
// name.
class SVGFrameLayersDrawingTest : public SVGFrameDrawingTest
{
};

// Every frame drawn by its layers has the bytes of the whole document drawn
// under the frame's clip, whether the layers are taken or not.
TEST_F(SVGFrameLayersDrawingTest, EveryFrameHasTheWholeDocumentsPixels)
{
    struct Case
    {
        const char* what;
        std::string document;
        int frames;
    };
    // The frame count divides the document's height, so 32 with 2 frames makes them 16 high. The
    // spilling rectangle ends at 20 + 14 = 34, 4 pixels into the next frame, and the reused dot at
    // 29 + 3 = 32. In the shapes case a frame is made of two children of the root, not one.
    const std::vector<Case> cases = {
        {"groups", Strip(7), 7},
        {"groups with opacity", Strip(4, "", " opacity='0.6'"), 4},
        {"shapes spilling into the neighbours",
         Strip(5, "<rect x='10' y='20' width='5' height='14' fill='red'/>"), 5},
        {"frames reusing a defined shape across their edges",
         Strip(3, "<use xlink:href='#dot' x='20' y='29' opacity='0.8'/>"), 3},
        {"frames without ids", Strip(3, "", "", false), 3},
        {"shapes as frames",
         Document(30, 32,
                  "<rect id='off' x='0.5' y='0.5' width='29' height='15' rx='7.5' fill='#3a4651' "
                  "stroke='#56646f'/><circle id='knob0' cx='8' cy='8' r='5' fill='#e8eef2'/>"
                  "<rect id='on' x='0.5' y='16.5' width='29' height='15' rx='7.5' fill='#4fa3c7' "
                  "stroke='#56646f'/><circle id='knob1' cx='22' cy='24' r='5' fill='currentColor'/>"),
         2},
        {"a shape reaching outside the document",
         Document(20, 40,
                  "<rect id='a' x='-3' width='20' height='20'/><rect id='b' y='20' width='20' height='20'/>"),
         2},
    };
    for (const Case& test : cases)
    {
        // An empty string means agreement; otherwise the message names the frame, scale and
        // offset.
        EXPECT_EQ(FirstFrameDifference(test.document, test.frames), "") << test.what;
    }
}
} // namespace
