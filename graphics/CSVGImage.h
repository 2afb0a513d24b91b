#pragma once

#include "foundation/core/CColor.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/SVGBounds.h"

#include <cstddef>
#include <mutex>

typedef struct _RsvgHandle RsvgHandle;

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
    // on a surface without one.
    void Draw(IDrawSurface& surface) const override;

private:
    CSVGImage(RsvgHandle* handle, double width, double height);

    RsvgHandle* m_handle;
    double m_width;
    double m_height;
    // A document renders on one thread at a time.
    mutable std::mutex m_renderLock;
};
} // namespace Orvik::Graphics
