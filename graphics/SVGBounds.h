#pragma once

#include <cstddef>

// What an SVG document may cost before it is parsed for drawing. The
// document is scanned first (SVGDocumentScan.h); one that passes a bound is
// refused whole. Real skin documents stay far inside every one of them.
namespace Orvik::Graphics
{
// Largest SVG file or text parsed, in bytes.
constexpr std::size_t kMaxSVGBytes = 4 * 1024 * 1024;
// Elements, counting those that entities expand to.
constexpr int kMaxSVGElements = 20000;
// Depth of elements within each other, the root being at depth 1.
constexpr int kMaxSVGNesting = 64;
// Instances that <use> elements make, counting the <use> elements inside
// what they instance (a chain of 10 uses of 10 uses makes 110).
constexpr long long kMaxSVGUseInstances = 1000;
// Filter primitives (elements named "fe…", their children included).
constexpr int kMaxSVGFilterPrimitives = 64;
// Filter primitives × the document's area in pixels at scale 1: every
// primitive works on up to the whole document.
constexpr double kMaxSVGFilterPixels = 1024.0 * 1024.0;
// Gaussian blurs: the sum of their standard deviations (below 1 counting as
// 1) × the document's area in pixels at scale 1.
constexpr double kMaxSVGBlurPixels = 16.0 * 1024.0 * 1024.0;
// Children of the root measured at parse time so that a film strip's frame
// draws alone; a document with more draws whole.
constexpr int kMaxSVGLayers = 256;
} // namespace Orvik::Graphics
