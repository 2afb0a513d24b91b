/*
 * Parses SVG bytes with librsvg and draws the result through cairo. Parse scans the document,
 * loads and measures it, then records the extents of its layers. Draw uses those extents to skip
 * layers far from the clip, and renders the whole document whenever skipping is impossible or
 * gains nothing. Rendering is serialised by a lock on the image, so concurrent Draw calls do not
 * use the same handle at once.
 */
#include "graphics/CSVGImage.h"

#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "graphics/SVGDocumentScan.h"

#include <librsvg/rsvg.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace Orvik::Graphics
{
namespace
{
void IgnoreXmlError(void*, const char*, ...) {}

// Keeps the XML parser's messages off the host's stderr on this thread
// while it lives.
class CQuietXmlErrors
{
public:
    // Saves handler and context together, because the destructor must restore them as a pair.
    CQuietXmlErrors() : m_previous(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
    }
    ~CQuietXmlErrors() { xmlSetGenericErrorFunc(m_context, m_previous); }
    CQuietXmlErrors(const CQuietXmlErrors&) = delete;
    CQuietXmlErrors& operator=(const CQuietXmlErrors&) = delete;

private:
    xmlGenericErrorFunc m_previous;
    void* m_context;
};

RsvgHandle* ParseHandle(const char* bytes, std::size_t length)
{
    const CQuietXmlErrors quiet;
    // The stream reads the caller's bytes without copying them, so they must stay in place until
    // the synchronous load below has finished.
    GInputStream* const stream =
        g_memory_input_stream_new_from_data(bytes, static_cast<gssize>(length), nullptr);
    GError* error = nullptr;
    RsvgHandle* const handle =
        rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    g_object_unref(stream);
    if (error != nullptr)
    {
        g_error_free(error);
    }
    return handle;
}

// Gives currentColor its value by styling the root element. With channels up to 255 the text has
// at most 34 characters, so it fits the buffer.
bool SetCurrentColor(RsvgHandle* handle, const Core::CColor& color)
{
    char css[64];
    const int length = std::snprintf(css, sizeof(css), "svg { color: rgb(%u, %u, %u); }", color.red,
                                     color.green, color.blue);
    GError* error = nullptr;
    const bool set = rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(css),
                                                static_cast<gsize>(length), &error) != FALSE;
    if (error != nullptr)
    {
        g_error_free(error);
    }
    return set;
}

// The intrinsic size in pixels, else the viewBox's, else the extents.
bool MeasureHandle(RsvgHandle* handle, double& width, double& height)
{
    // Fails for sizes given in percent, for example; a viewBox of 24 x 24 then gives 24 x 24.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) != FALSE)
    {
        return std::isfinite(width) && std::isfinite(height);
    }
    gboolean hasWidth = FALSE;
    RsvgLength widthLength;
    gboolean hasHeight = FALSE;
    RsvgLength heightLength;
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &widthLength, &hasHeight, &heightLength,
                                         &hasViewBox, &viewBox);
    if (hasViewBox != FALSE)
    {
        width = viewBox.width;
        height = viewBox.height;
        return std::isfinite(width) && std::isfinite(height);
    }
    RsvgRectangle ink;
    RsvgRectangle logical;
    GError* error = nullptr;
    const bool measured =
        rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, &error) != FALSE;
    if (error != nullptr)
    {
        g_error_free(error);
    }
    // Measured from the origin, not from the ink's left edge: ink at 10 with a width of 30 needs a
    // document 40 wide.
    width = ink.x + ink.width;
    height = ink.y + ink.height;
    return measured && std::isfinite(width) && std::isfinite(height);
}
} // namespace

// Returns null for empty, oversized or unusable input; otherwise the caller owns the image. The
// scan comes first, so a document it rejects never reaches librsvg.
CSVGImage* CSVGImage::Parse(const char* bytes, std::size_t length, const Core::CColor& currentColor)
{
    if (bytes == nullptr || length == 0 || length > kMaxSVGBytes)
    {
        return nullptr;
    }
    SVGDocumentCost cost;
    std::vector<std::string> layers;
    {
        const CQuietXmlErrors quiet;
        if (!ScanSVGDocument(bytes, length, cost, &layers))
        {
            return nullptr;
        }
    }
    RsvgHandle* const handle = ParseHandle(bytes, length);
    if (handle == nullptr)
    {
        return nullptr;
    }
    // Must precede the measuring, since physical units depend on it: one inch becomes 96 pixels.
    rsvg_handle_set_dpi(handle, 96.0);
    double width = 0.0;
    double height = 0.0;
    // The filter check comes last because it needs the measured size. Until the image takes the
    // handle over, a failure has to release it here.
    if (!SetCurrentColor(handle, currentColor) || !MeasureHandle(handle, width, height) ||
        !SVGFiltersFitBounds(cost, width, height))
    {
        g_object_unref(handle);
        return nullptr;
    }
    auto* const image = new CSVGImage(handle, std::max(width, 0.0), std::max(height, 0.0));
    image->MeasureLayers(layers);
    return image;
}

CSVGImage::CSVGImage(RsvgHandle* handle, double width, double height)
    : m_handle(handle), m_width(width), m_height(height)
{
}

// Records either all layers or none, because a partial list would make DrawLayers leave shapes
// out.
void CSVGImage::MeasureLayers(const std::vector<std::string>& ids)
{
    const RsvgRectangle viewport{0.0, 0.0, m_width, m_height};
    for (const std::string& id : ids)
    {
        Layer layer{"#" + id, 0.0, 0.0, 0.0, 0.0};
        RsvgRectangle ink;
        GError* error = nullptr;
        const bool measured = rsvg_handle_get_geometry_for_layer(m_handle, layer.reference.c_str(), &viewport,
                                                                 &ink, nullptr, &error) != FALSE;
        if (error != nullptr)
        {
            g_error_free(error);
        }
        layer.left = ink.x;
        layer.top = ink.y;
        layer.right = ink.x + ink.width;
        layer.bottom = ink.y + ink.height;
        // The whole document is clipped to its viewport, a layer drawn
        // alone is not.
        if (!measured ||
            !(layer.left >= 0.0 && layer.top >= 0.0 && layer.right <= m_width && layer.bottom <= m_height))
        {
            m_layers.clear();
            return;
        }
        m_layers.push_back(std::move(layer));
    }
}

CSVGImage::~CSVGImage()
{
    g_object_unref(m_handle);
}

void CSVGImage::Draw(IDrawSurface& surface) const
{
    auto* const cairo = static_cast<cairo_t*>(surface.GetInterface(kCairoContextId));
    if (cairo == nullptr || m_width <= 0.0 || m_height <= 0.0)
    {
        return;
    }
    const RsvgRectangle viewport{0.0, 0.0, m_width, m_height};
    // Held for both ways of rendering, as they use the same handle.
    const std::lock_guard<std::mutex> lock(m_renderLock);
    cairo_save(cairo);
    // A path the caller left behind (a clip keeps its path) would be filled
    // with the document's first shape.
    cairo_new_path(cairo);
    if (!DrawLayers(cairo, viewport))
    {
        GError* error = nullptr;
        rsvg_handle_render_document(m_handle, cairo, &viewport, &error);
        if (error != nullptr)
        {
            g_error_free(error);
        }
    }
    cairo_restore(cairo);
}

// Returns false without having drawn anything, which tells Draw to render the whole document. True
// means the layers were handled, even if all of them were skipped.
bool CSVGImage::DrawLayers(cairo_t* cairo, const RsvgRectangle& viewport) const
{
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    double deviceScaleX = 0.0;
    double deviceScaleY = 0.0;
    cairo_surface_get_device_scale(cairo_get_group_target(cairo), &deviceScaleX, &deviceScaleY);
    // Boxes stay boxes only without rotation or skew, hence the zero checks. Mirroring is allowed.
    // The device scale must be positive because the margin is divided by it.
    if (m_layers.size() < 2 || matrix.xy != 0.0 || matrix.yx != 0.0 || matrix.xx == 0.0 || matrix.yy == 0.0 ||
        !(std::min(deviceScaleX, deviceScaleY) > 0.0))
    {
        return false;
    }
    // Boxes in device units. A shape and the clip share no pixel when their
    // boxes stay two pixels apart, whatever the pixel grid's offset.
    const double margin = 2.0 / std::min(deviceScaleX, deviceScaleY);
    const auto toDevice = [&matrix](double left, double top, double right, double bottom)
    {
        // A negative scale swaps the two edges, so the result is sorted by min and max.
        const double x0 = matrix.xx * left + matrix.x0;
        const double x1 = matrix.xx * right + matrix.x0;
        const double y0 = matrix.yy * top + matrix.y0;
        const double y1 = matrix.yy * bottom + matrix.y0;
        return std::array<double, 4>{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    };
    double clipLeft = 0.0;
    double clipTop = 0.0;
    double clipRight = 0.0;
    double clipBottom = 0.0;
    // cairo reports the clip in user units, so it goes through the same conversion as the layers.
    cairo_clip_extents(cairo, &clipLeft, &clipTop, &clipRight, &clipBottom);
    const std::array<double, 4> clip = toDevice(clipLeft, clipTop, clipRight, clipBottom);
    // At device scale 1 the margin is 2. With a clip ending at 50, a layer starting at 51 is drawn
    // (49 < 50), while one starting at 53 is skipped (51 is not below 50).
    const auto reaches = [&](const Layer& layer)
    {
        const std::array<double, 4> ink = toDevice(layer.left, layer.top, layer.right, layer.bottom);
        return ink[0] - margin < clip[2] && ink[2] + margin > clip[0] && ink[1] - margin < clip[3] &&
               ink[3] + margin > clip[1];
    };
    // If no layer can be skipped, one call for the whole document does the same work.
    if (std::all_of(m_layers.begin(), m_layers.end(), reaches))
    {
        return false;
    }
    // Keeps the recorded order, so later layers still paint over earlier ones.
    for (const Layer& layer : m_layers)
    {
        if (!reaches(layer))
        {
            continue;
        }
        GError* error = nullptr;
        rsvg_handle_render_layer(m_handle, cairo, layer.reference.c_str(), &viewport, &error);
        if (error != nullptr)
        {
            g_error_free(error);
        }
    }
    return true;
}
} // namespace Orvik::Graphics
