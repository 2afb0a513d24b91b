#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Orvik::Graphics
{
// What the filters of a scanned SVG document cost, to be set against the
// document's size once it is known.
struct SVGDocumentCost
{
    int filterPrimitives = 0;
    // Standard deviations of the Gaussian blurs in user units (each at least
    // 1), and those given as fractions of the bounding box.
    double blurDeviations = 0.0;
    double boundingBoxBlurDeviations = 0.0;
};

// Scans the document's elements with the XML parser's SAX interface,
// expanding internal entities as the SVG parser does; an external entity,
// DTD or URL is never loaded. False for a document that is not well formed
// or that passes one of the bounds of SVGBounds.h on elements, nesting,
// <use> instances or filter primitives; otherwise the filters' cost.
// With layers, also the ids of the root's drawn children in document order
// when each of them can be drawn alone to the pixels it gives in the whole
// document: the root carries nothing but its size and viewBox, every drawn
// child of the root is a shape, group or <use> with a plain unique id, and no
// element anywhere uses a filter, mask, clip path or style sheet. Empty when
// the document is not such a stack.
bool ScanSVGDocument(const char* bytes, std::size_t length, SVGDocumentCost& cost,
                     std::vector<std::string>* layers = nullptr);
// Whether the filters fit the filter and blur pixel bounds in a document of
// the size.
bool SVGFiltersFitBounds(const SVGDocumentCost& cost, double width, double height);
} // namespace Orvik::Graphics
