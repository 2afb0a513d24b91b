#pragma once

#include "foundation/core/CColor.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/SVGBounds.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

typedef struct _RsvgHandle RsvgHandle;
typedef struct _RsvgRectangle RsvgRectangle;
typedef struct _cairo cairo_t;

namespace Orvik::Graphics
{
// An SVG document parsed from bytes without a base file, so that it never
// loads another file or URL. currentColor stands for the colour given.
class CSVGImage : public IConstSVGImage
{
public:
    // Null for null or empty bytes, more than kMaxSVGBytes, a document that
    // passes a bound of SVGBounds.h, or one that does not parse or has no
    // size.
    static CSVGImage* Parse(const char* bytes, std::size_t length, const Core::CColor& currentColor);
    ~CSVGImage() override;
    CSVGImage(const CSVGImage&) = delete;
    CSVGImage& operator=(const CSVGImage&) = delete;

    double GetWidth() const override { return m_width; }
    double GetHeight() const override { return m_height; }
    // Draws within save and restore of the surface's cairo context; nothing
    // on a surface without one. Where the document is a stack of elements
    // (a film strip's frames), only those that can touch a pixel of the clip
    // are drawn, to the same pixels.
    void Draw(IDrawSurface& surface) const override;

private:
    // A child of the root drawn alone: its fragment reference and its ink
    // within the viewport of the document's size.
    struct Layer
    {
        std::string reference;
        double left;
        double top;
        double right;
        double bottom;
    };

    CSVGImage(RsvgHandle* handle, double width, double height);
    // The ink of each layer; no layers when one cannot be measured or
    // reaches outside the document.
    void MeasureLayers(const std::vector<std::string>& ids);
    // Draws the layers that reach the clip; false, drawing nothing, when
    // the whole document must be drawn.
    bool DrawLayers(cairo_t* cairo, const RsvgRectangle& viewport) const;

    RsvgHandle* m_handle;
    double m_width;
    double m_height;
    std::vector<Layer> m_layers;
    // A document renders on one thread at a time.
    mutable std::mutex m_renderLock;
};
} // namespace Orvik::Graphics
