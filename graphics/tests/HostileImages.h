#pragma once

#include "graphics/SVGBounds.h"
#include "graphics/tests/ImageFixtures.h"

#include <string>
#include <vector>

// Image files that would cost seconds and hundreds of megabytes if their
// loaders trusted them; every one must fail, and fail fast.
namespace Orvik::Graphics::Testing
{
struct HostileFile
{
    const char* what;
    std::string bytes;
};

inline std::string SVGDocument(const std::string& size, const std::string& content,
                               const std::string& prologue = "")
{
    return prologue + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " +
           size + ">" + content + "</svg>";
}

inline std::string Repeat(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
    {
        repeated += text;
    }
    return repeated;
}

// Groups l1 … lN, each holding ten <use> of the one below, l0 a rectangle;
// the document draws lN once: about 10^N instances.
inline std::string UseFanOut(int levels, const std::string& href = "href")
{
    std::string defs = "<defs><rect id='l0' width='1' height='1'/>";
    for (int level = 1; level <= levels; ++level)
    {
        defs += "<g id='l" + std::to_string(level) + "'>" +
                Repeat("<use " + href + "='#l" + std::to_string(level - 1) + "'/>", 10) + "</g>";
    }
    return defs + "</defs><use " + href + "='#l" + std::to_string(levels) + "'/>";
}

// A rectangle l0 and <use> elements l1 … lN, each instancing the one before.
inline std::string UseChain(int length)
{
    std::string chain = "<rect id='l0' width='1' height='1'/>";
    for (int i = 1; i <= length; ++i)
    {
        chain += "<use id='l" + std::to_string(i) + "' href='#l" + std::to_string(i - 1) + "'/>";
    }
    return chain;
}

inline std::string BlurredRectangle(const std::string& deviation, const std::string& units = "")
{
    return "<filter id='f' " + units + "><feGaussianBlur stdDeviation='" + deviation +
           "'/></filter><rect width='100%' height='100%' filter='url(#f)'/>";
}

// Content that makes the document's elements this deep, the root included.
inline std::string Nested(int depth)
{
    return Repeat("<g>", depth - 2) + "<rect width='1' height='1'/>" + Repeat("</g>", depth - 2);
}

// Headers that lie about what follows them: 8-bit RGBA images whose image
// data holds less than a row.
inline std::vector<HostileFile> HostilePNGFiles()
{
    // A zlib header and a few bytes of a deflate block.
    const std::string fewBytes("\x78\x9c\x63\x60\x18\x05\xa3\x60\x14\x0c\x00\x00", 12);
    return {
        {"8192 x 8192 in 69 bytes", LyingPNG(8192, 8192, 0, fewBytes)},
        {"2000 x 2000 in 6 KB", LyingPNG(2000, 2000, 6000, fewBytes)},
        {"1000 x 1000 in 69 bytes", LyingPNG(1000, 1000, 0, fewBytes)},
    };
}

// Documents past a bound; the last one declares an external entity on the
// path given.
inline std::vector<HostileFile> HostileSVGDocuments(const std::string& externalEntityPath)
{
    const std::string square = "width='100' height='100'";
    return {
        {"a huge blur", SVGDocument(square, BlurredRectangle("100000"))},
        {"a blur over a large document", SVGDocument("width='4000' height='4000'", BlurredRectangle("5"))},
        {"a huge blur in bounding-box units",
         SVGDocument(square, BlurredRectangle("1000", "primitiveUnits='objectBoundingBox'"))},
        {"a blur that is not finite", SVGDocument(square, BlurredRectangle("1e999 1"))},
        {"filters on a large document", SVGDocument("width='2000' height='2000'", BlurredRectangle("1"))},
        {"too many filter primitives",
         SVGDocument(square, "<filter id='f'>" + Repeat("<feOffset dx='1'/>", kMaxSVGFilterPrimitives + 1) +
                                 "</filter>")},
        {"a <use> fan-out", SVGDocument(square, UseFanOut(5))},
        {"a <use> fan-out through xlink:href", SVGDocument(square, UseFanOut(4, "xlink:href"))},
        {"a long <use> chain", SVGDocument(square, UseChain(kMaxSVGUseInstances + 1))},
        {"a <use> that instances itself",
         SVGDocument(square, "<g id='a'><rect width='1' height='1'/><use href='#a'/></g>")},
        {"a <use> fan-out in entities",
         SVGDocument(square, "<rect id='r' width='1' height='1'/>&b;",
                     "<!DOCTYPE svg [<!ENTITY a '" + Repeat("<use href=\"#r\"/>", 40) + "'><!ENTITY b '" +
                         Repeat("&a;", 40) + "'>]>")},
        {"elements deeper than the nesting bound", SVGDocument(square, Nested(kMaxSVGNesting + 1))},
        {"too many elements", SVGDocument(square, Repeat("<rect width='1' height='1'/>", kMaxSVGElements))},
        {"an external entity",
         SVGDocument(square, "&x;", "<!DOCTYPE svg [<!ENTITY x SYSTEM '" + externalEntityPath + "'>]>")},
    };
}
} // namespace Orvik::Graphics::Testing
