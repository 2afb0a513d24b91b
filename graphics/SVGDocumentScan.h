#pragma once

#include <cstddef>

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
bool ScanSVGDocument(const char* bytes, std::size_t length, SVGDocumentCost& cost);
// Whether the filters fit the filter and blur pixel bounds in a document of
// the size.
bool SVGFiltersFitBounds(const SVGDocumentCost& cost, double width, double height);
} // namespace Orvik::Graphics
