/*
 * Finds the first frame of a strip whose pixels depend on which of two renderers drew it.
 * FirstFrameDifference parses the document once for each renderer and hands both to DrawFrame as
 * callables. DrawFrame prepares bitmap, transform and clip identically for either and returns a
 * copy of the bytes, so a difference comes from the renderer and not from the setup.
 */
#pragma once

#include "foundation/core/CColor.h"
#include "graphics/CSVGImage.h"
#include "graphics/DrawTypes.h"
#include "graphics/tests/GraphicsTest.h"

#include <cairo/cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Graphics::Testing
{
// Draws every frame of a film strip as the film-strip drawer does (scaled,
// offset, clipped to the frame) once through CSVGImage and once as the whole
// document rendered by librsvg, and compares the bytes.
class SVGFrameDrawingTest : public GraphicsTest
{
protected:
    // The first frame that differs, described; empty when all agree. A
    // vertical strip of the frames, at scales 1, 1.5 and 2 and at whole and
    // fractional offsets.
    std::string FirstFrameDifference(const std::string& document, int frames)
    {
        const std::unique_ptr<CSVGImage> image(
            CSVGImage::Parse(document.data(), document.size(), Core::CColor()));
        GError* error = nullptr;
        RsvgHandle* const handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()),
                                                             document.size(), &error);
        if (image == nullptr || handle == nullptr)
        {
            if (error != nullptr)
            {
                g_error_free(error);
            }
            return "the document does not parse";
        }
        // Resolution and colour are set on the handle before it renders. currentColor becomes
        // black here, the counterpart of the CColor() given to Parse.
        rsvg_handle_set_dpi(handle, 96.0);
        const char* const css = "svg { color: rgb(0, 0, 0); }";
        rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(css), std::strlen(css), nullptr);
        const double width = image->GetWidth();
        const double frameHeight = image->GetHeight() / frames;
        std::string difference;
        for (const double scale : {1.0, 1.5, 2.0})
        {
            for (const double offset : {0.0, 0.25, 0.5})
            {
                // A difference ends this loop, and the outer loops then run on without drawing, so
                // the first description is kept.
                for (int frame = 0; frame < frames && difference.empty(); ++frame)
                {
                    const double top = frame * frameHeight;
                    // The callable reads surface when it is called, which is after UseBitmap in
                    // DrawFrame.
                    const std::vector<std::uint8_t> drawn = DrawFrame(
                        scale, offset, width, frameHeight, top, [&](cairo_t*) { image->Draw(*surface); });
                    const std::vector<std::uint8_t> whole =
                        DrawFrame(scale, offset, width, frameHeight, top,
                                  [&](cairo_t* cairo)
                                  {
                                      const RsvgRectangle viewport{0.0, 0.0, width, image->GetHeight()};
                                      rsvg_handle_render_document(handle, cairo, &viewport, nullptr);
                                  });
                    if (drawn != whole)
                    {
                        char text[128];
                        std::snprintf(text, sizeof(text), "frame %d at scale %g, offset %g", frame, scale,
                                      offset);
                        difference = text;
                    }
                }
            }
        }
        g_object_unref(handle);
        return difference;
    }

private:
    template <class Draw>
    std::vector<std::uint8_t> DrawFrame(double scale, double offset, double width, double height, double top,
                                        const Draw& draw)
    {
        // Leaves a margin round the frame, so that paint escaping the clip shows in the bytes.
        // Width 40 at scale 1.5 and offset 0.25 gives ceil(60.25) + 2 = 63 columns, with the frame
        // from 1.25 to 61.25.
        UseBitmap(static_cast<int>(std::ceil(width * scale + offset)) + 2,
                  static_cast<int>(std::ceil(height * scale + offset)) + 2);
        auto* const cairo = static_cast<cairo_t*>(surface->GetInterface(kCairoContextId));
        cairo_save(cairo);
        cairo_translate(cairo, offset + 1.0, offset + 1.0);
        cairo_scale(cairo, scale, scale);
        // Applied after the scale, so top is in document units: with frames 30 high, frame 2 moves
        // up by 60 and lands at the origin.
        cairo_translate(cairo, 0.0, -top);
        cairo_rectangle(cairo, 0.0, top, width, height);
        cairo_clip(cairo);
        draw(cairo);
        cairo_restore(cairo);
        // Pending drawing must reach the bitmap before its bits are read.
        surface->Flush();
        const auto* const bytes = static_cast<const std::uint8_t*>(bitmap->GetBits());
        const Core::C2DSize size = bitmap->GetSize();
        // A copy, since the next DrawFrame sets up the bitmap again; a pixel takes four bytes.
        return std::vector<std::uint8_t>(bytes,
                                         bytes + static_cast<std::size_t>(size.width) * size.height * 4);
    }
};
} // namespace Orvik::Graphics::Testing
