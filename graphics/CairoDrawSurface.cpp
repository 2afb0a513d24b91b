/*
 * Implements a drawing surface on a cairo context, passing most calls straight to it. The context
 * holds the source, font, clip and transformation, while the mask is kept here because cairo takes
 * one only as an argument of the mask call. New patterns are checked, wrapped together with m_self
 * and handed to the caller. Fonts reach the context through ApplyFont, by native handle or by face
 * name. Drawing has to be done before ReleaseCairo, since the drawing methods use the context
 * without testing for null.
 */
#include "graphics/CairoDrawSurface.h"

#include "graphics/CFontDescription.h"
#include "graphics/CairoPattern.h"
#include "graphics/CairoRectanglesIterator.h"
#include "graphics/CairoSurfaces.h"
#include "graphics/CairoTextPrefixes.h"
#include "graphics/DrawTypes.h"
#include "graphics/IBitmap.h"
#include "graphics/IFont.h"
#include "graphics/NativeFonts.h"
#include "windowing/gdi/CairoBridge.h"

#include <cmath>
#include <cstring>

namespace Orvik::Graphics
{
namespace
{
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Cairo reports a failed creation through a pattern with an error status. Such a pattern is
// destroyed and turned into null, so callers need to test only for null.
cairo_pattern_t* Checked(cairo_pattern_t* pattern)
{
    if (pattern != nullptr && cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS)
    {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    return pattern;
}
} // namespace

cairo_pattern_t* CreateBitmapPattern(const IBitmap& bitmap, double x, double y, int extend, int filter)
{
    cairo_surface_t* const surface = CairoSurfaceForBitmap(bitmap);
    if (surface == nullptr)
    {
        return nullptr;
    }
    cairo_pattern_t* const pattern = Checked(cairo_pattern_create_for_surface(surface));
    // The pattern holds its own reference to the surface, so this one can go whether or not the
    // creation succeeded.
    cairo_surface_destroy(surface);
    if (pattern == nullptr)
    {
        return nullptr;
    }
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to the pattern, so x and y are the bitmap point shown at
    // the user origin. To place a bitmap at (10, 5), NewBitmap passes (-10, -5), which maps user
    // point (10, 5) to bitmap point (0, 0).
    cairo_matrix_init_translate(&matrix, x, y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, static_cast<cairo_filter_t>(filter));
    cairo_pattern_set_extend(pattern, static_cast<cairo_extend_t>(extend));
    return pattern;
}

// Takes its own reference to the context, which the destructor or ReleaseCairo gives back; the
// caller keeps its own.
CairoDrawSurface::CairoDrawSurface(cairo_t* cairo)
    : m_cairo(cairo_reference(cairo)), m_path(cairo), m_maskSelector(*this), m_source(cairo),
      m_self(std::make_shared<CairoDrawSurface*>(this))
{
}

CairoDrawSurface::~CairoDrawSurface()
{
    // Gives up this surface's share of the self pointer before the rest is torn down.
    m_self.reset();
    if (m_cairo != nullptr)
    {
        cairo_destroy(m_cairo);
    }
    SetMaskPattern(nullptr);
    delete m_bitmapView;
}

void CairoDrawSurface::ReleaseCairo()
{
    if (m_cairo != nullptr)
    {
        // The target is reached through the context, so the drawing is committed before the
        // context is let go. The null set afterwards keeps the destructor from destroying it
        // twice.
        CommitCairoDrawing(cairo_get_target(m_cairo));
        cairo_destroy(m_cairo);
        m_cairo = nullptr;
    }
}

void CairoDrawSurface::SetMaskPattern(cairo_pattern_t* pattern)
{
    if (pattern != nullptr)
    {
        // The new pattern is referenced before the old one is released, so setting the current
        // mask again does not destroy it. The caller keeps its own reference, and null clears the
        // mask.
        cairo_pattern_reference(pattern);
    }
    if (m_mask != nullptr)
    {
        cairo_pattern_destroy(m_mask);
    }
    m_mask = pattern;
}

const void* CairoDrawSurface::GetInterface(const char* typeId) const
{
    // The const form shares the code of the other one, which may have to store a newly made bitmap
    // view.
    return const_cast<CairoDrawSurface*>(this)->GetInterface(typeId);
}

void* CairoDrawSurface::GetInterface(const char* typeId)
{
    if (typeId == nullptr || m_cairo == nullptr)
    {
        return nullptr;
    }
    // Identifiers are compared by their characters, so equal strings at different addresses match.
    if (std::strcmp(typeId, kCairoContextId) == 0)
    {
        return m_cairo;
    }
    if (std::strcmp(typeId, kDeviceContextId) == 0)
    {
        return DCOfCairoContext(m_cairo);
    }
    if (std::strcmp(typeId, kBitmapViewId) == 0)
    {
        // The view is made on the first request and kept. The surface deletes it in its
        // destructor, so callers must not delete it or use it longer than the surface.
        if (m_bitmapView == nullptr)
        {
            m_bitmapView = BitmapOfCairoContext(m_cairo);
        }
        return m_bitmapView;
    }
    return nullptr;
}

void CairoDrawSurface::Paint()
{
    cairo_paint(m_cairo);
}

void CairoDrawSurface::PaintWithAlpha(double alpha)
{
    cairo_paint_with_alpha(m_cairo, alpha);
}

void CairoDrawSurface::PaintWithMask()
{
    if (m_mask != nullptr)
    {
        cairo_mask(m_cairo, m_mask);
    }
    else
    {
        // Without a mask this is the same as Paint.
        cairo_paint(m_cairo);
    }
}

void CairoDrawSurface::StrokePath()
{
    // The path survives stroking, filling and clipping here, so one path can be filled and then
    // stroked. It has to be cleared before an unrelated shape is begun.
    cairo_stroke_preserve(m_cairo);
}

void CairoDrawSurface::FillPath()
{
    cairo_fill_preserve(m_cairo);
}

void CairoDrawSurface::ClipWithPath()
{
    cairo_clip_preserve(m_cairo);
}

void CairoDrawSurface::WriteText(const char* text)
{
    // The text starts at the current point and moves it to the end of the text, so consecutive
    // calls continue the line.
    cairo_show_text(m_cairo, text);
}

void CairoDrawSurface::SaveState()
{
    // Each save needs a matching RestoreState. The mask is a member of this object and not part of
    // the saved state, so restoring does not bring back an earlier one.
    cairo_save(m_cairo);
}

void CairoDrawSurface::RestoreState()
{
    cairo_restore(m_cairo);
}

void CairoDrawSurface::PushGroup()
{
    // Drawing goes to a temporary surface until PopGroup returns it as a pattern, so the two calls
    // must be paired.
    cairo_push_group(m_cairo);
}

IDrawPattern* CairoDrawSurface::PopGroup()
{
    return WrapPattern(Checked(cairo_pop_group(m_cairo)));
}

void CairoDrawSurface::ShowPage()
{
    cairo_show_page(m_cairo);
}

void CairoDrawSurface::Flush()
{
    CommitCairoDrawing(cairo_get_target(m_cairo));
}

void CairoDrawSurface::MarkDirty()
{
    // Needed after pixels were changed by other means than cairo, which may otherwise go on using
    // what it had cached. Flush belongs before such a change.
    cairo_surface_mark_dirty(cairo_get_target(m_cairo));
}

void CairoDrawSurface::GetDeviceScale(double& sx, double& sy)
{
    cairo_surface_t* const target = m_cairo != nullptr ? cairo_get_target(m_cairo) : nullptr;
    if (target == nullptr)
    {
        sx = 0;
        sy = 0;
        return;
    }
    cairo_matrix_t m;
    cairo_get_matrix(m_cairo, &m);
    double deviceX = 1;
    double deviceY = 1;
    cairo_surface_get_device_scale(target, &deviceX, &deviceY);
    // Adds both matrix terms of each row, which is where the vector (1, 1) goes. Scale(2, 3) on a
    // device scale of 1.5 gives 3 and 4.5; a quarter turn on scale 1 gives -1 and 1 instead of
    // zeros.
    sx = (m.xx + m.xy) * deviceX;
    sy = (m.yx + m.yy) * deviceY;
}

void CairoDrawSurface::SnapToDevicePixel(double& x, double& y)
{
    // This step covers only the context's matrix, so the target's scale and offset are applied
    // separately below.
    cairo_user_to_device(m_cairo, &x, &y);
    double sx = 1;
    double sy = 1;
    double ox = 0;
    double oy = 0;
    cairo_surface_t* const target = cairo_get_target(m_cairo);
    if (target != nullptr)
    {
        cairo_surface_get_device_scale(target, &sx, &sy);
        cairo_surface_get_device_offset(target, &ox, &oy);
    }
    // A zero scale would make the divisions below fail.
    sx = sx == 0 ? 1 : sx;
    sy = sy == 0 ? 1 : sy;
    // Rounds in real pixels and then undoes scale and offset. With scale 1.5 and offset 0, x = 3
    // lies at pixel 4.5, is rounded to 5 and comes back as 5 / 1.5, about 3.33.
    x = (std::round(sx * x + ox) - ox) / sx;
    y = (std::round(sy * y + oy) - oy) / sy;
    cairo_device_to_user(m_cairo, &x, &y);
}

void CairoDrawSurface::SetAntialias(int antialias)
{
    // The number is cast unchanged, here and in the other setters that take an int, so callers
    // must pass values numbered like cairo's own enumeration.
    cairo_set_antialias(m_cairo, static_cast<cairo_antialias_t>(antialias));
}

void CairoDrawSurface::SetBlendMode(int mode)
{
    cairo_set_operator(m_cairo, static_cast<cairo_operator_t>(mode));
}

void CairoDrawSurface::SetFillRule(int rule)
{
    cairo_set_fill_rule(m_cairo, static_cast<cairo_fill_rule_t>(rule));
}

void CairoDrawSurface::SetTolerance(double tolerance)
{
    cairo_set_tolerance(m_cairo, tolerance);
}

void CairoDrawSurface::SetLineWidth(double width)
{
    // Cairo applies the width when it strokes, so a scale set between this call and StrokePath
    // changes the line too.
    cairo_set_line_width(m_cairo, width);
}

void CairoDrawSurface::SetLineCap(int cap)
{
    cairo_set_line_cap(m_cairo, static_cast<cairo_line_cap_t>(cap));
}

void CairoDrawSurface::SetLineJoin(int join)
{
    cairo_set_line_join(m_cairo, static_cast<cairo_line_join_t>(join));
}

void CairoDrawSurface::SetDash(const double* dashes, int count, double offset)
{
    // A count of 0 switches back to solid lines.
    cairo_set_dash(m_cairo, dashes, count, offset);
}

void CairoDrawSurface::Translate(double tx, double ty)
{
    cairo_translate(m_cairo, tx, ty);
}

void CairoDrawSurface::Scale(double sx, double sy)
{
    cairo_scale(m_cairo, sx, sy);
}

void CairoDrawSurface::Rotate(double degrees)
{
    // Brings the angle into one turn, since fmod keeps the sign: -90 becomes 270 and 450 becomes
    // 90.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
    {
        a += 360.0;
    }
    // An infinite or NaN angle ends up as NaN here and is ignored, because a NaN matrix would put
    // the context into an error state.
    if (a == 0 || std::isnan(a))
    {
        return;
    }
    cairo_matrix_t m;
    if (a == 90)
    {
        // Quarter turns use exact matrices, as sine and cosine would leave tiny remainders that
        // move edges off whole pixels. This one takes (1, 0) to (0, 1), turning the x axis towards
        // the y axis.
        cairo_matrix_init(&m, 0, 1, -1, 0, 0, 0);
    }
    else if (a == 180)
    {
        cairo_matrix_init(&m, -1, 0, 0, -1, 0, 0);
    }
    else if (a == 270)
    {
        cairo_matrix_init(&m, 0, -1, 1, 0, 0, 0);
    }
    else
    {
        cairo_matrix_init_rotate(&m, a * kRadiansPerDegree);
    }
    cairo_transform(m_cairo, &m);
}

Geometry::Rectangle<double> CairoDrawSurface::GetClipExtents()
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    cairo_clip_extents(m_cairo, &x1, &y1, &x2, &y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

Containers::IConstIterator<Geometry::Rectangle<double>>* CairoDrawSurface::CreateClipRectangles()
{
    cairo_rectangle_list_t* const list = cairo_copy_clip_rectangle_list(m_cairo);
    // Null tells the caller that the clip cannot be given as rectangles. On success the list is
    // not destroyed here but passes to the iterator, which the caller receives.
    if (list == nullptr || list->status != CAIRO_STATUS_SUCCESS)
    {
        cairo_rectangle_list_destroy(list);
        return nullptr;
    }
    return new CairoRectanglesIterator(list);
}

bool CairoDrawSurface::IsInClip(double x, double y)
{
    return cairo_in_clip(m_cairo, x, y) != 0;
}

Geometry::Rectangle<double> CairoDrawSurface::GetTextExtents(const char* text, int mode)
{
    cairo_text_extents_t e;
    cairo_text_extents(m_cairo, text, &e);
    // The box runs from the origin, or from ink left of it, to the end of the advance. A bearing
    // of -2 with an advance of 10 gives x = -2 and width 12; a bearing of 1 gives x = 0 and width
    // 10.
    Geometry::Rectangle<double> box(std::min(e.x_bearing, 0.0), e.y_bearing,
                                    e.x_advance + std::max(-e.x_bearing, 0.0), e.height);
    if (mode == kTextAsTypographicLine)
    {
        cairo_font_extents_t font;
        cairo_font_extents(m_cairo, &font);
        // Height and position come from the font instead of the ink, so "a" and "g" get the same
        // box: ascent 12 and descent 4 give y = -12 and height 16.
        box.y = -font.ascent;
        box.height = font.ascent + font.descent;
    }
    return box;
}

void CairoDrawSurface::GetTextSize(const char* text, int mode, double& width, double& height)
{
    const Geometry::Rectangle<double> box = GetTextExtents(text, mode);
    width = box.width;
    height = box.height;
}

bool CairoDrawSurface::GetPrefixWidths(const char* text, const char* suffix, std::vector<double>& widths,
                                       double& wholeWidth)
{
    return MeasureCairoPrefixWidths(m_cairo, text, suffix, widths, wholeWidth);
}

void CairoDrawSurface::SelectFontFace(const char* family, int slant, int weight)
{
    cairo_select_font_face(m_cairo, family, static_cast<cairo_font_slant_t>(slant),
                           static_cast<cairo_font_weight_t>(weight));
}

void CairoDrawSurface::SetFontSize(double size)
{
    cairo_set_font_size(m_cairo, size);
}

void CairoDrawSurface::ApplyFont(const IFontDescription& description, wl::HFONT font)
{
    cairo_font_options_t* const options = cairo_font_options_create();
    // Starts from the context's present options, so only antialiasing changes, and a quality
    // without a case leaves even that as it was.
    cairo_get_font_options(m_cairo, options);
    switch (description.GetQuality())
    {
    case 0:
    case 2:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_SUBPIXEL);
        break;
    case 1:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        break;
    case 3:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        break;
    default:
        break;
    }
    cairo_set_font_options(m_cairo, options);
    cairo_font_options_destroy(options);
    if (font != nullptr)
    {
        double pixelSize = 0;
        cairo_font_face_t* const face = wl::CairoFontFace(font, &pixelSize);
        if (face != nullptr)
        {
            // The context takes its own reference to the face, so the one held here is released.
            cairo_set_font_face(m_cairo, face);
            cairo_font_face_destroy(face);
            cairo_set_font_size(m_cairo, pixelSize);
        }
        return;
    }
    // Without a handle the face is chosen by name. Only two weights exist here: 400 stays normal
    // and 500 is already bold.
    SelectFontFace(description.GetFaceName(), description.IsItalic() ? kFontSlantItalic : kFontSlantNormal,
                   description.GetWeight() > 400 ? kFontWeightBold : kFontWeightNormal);
}

void CairoDrawSurface::SetNativeFont(wl::HFONT font)
{
    if (font == nullptr)
    {
        // A null face makes cairo return to its default font. SetFont with null ends up here as
        // well.
        cairo_set_font_face(m_cairo, nullptr);
        return;
    }
    CFontDescription description;
    DescribeNativeFont(font, description);
    ApplyFont(description, font);
}

void CairoDrawSurface::SetFont(IFont* font)
{
    if (font == nullptr)
    {
        SetNativeFont(nullptr);
        return;
    }
    ApplyFont(font->GetDescription(), font->GetHandle());
}

IDrawPattern* CairoDrawSurface::WrapPattern(cairo_pattern_t* pattern)
{
    if (pattern == nullptr)
    {
        return nullptr;
    }
    auto* const wrapped = new CairoPattern(m_self, pattern);
    // Uses up the reference passed in, so the wrapper has to hold its own. Null goes through,
    // which lets callers pass the result of Checked directly.
    cairo_pattern_destroy(pattern);
    return wrapped;
}

IGradientDrawPattern* CairoDrawSurface::WrapGradient(cairo_pattern_t* pattern)
{
    if (pattern == nullptr)
    {
        return nullptr;
    }
    auto* const wrapped = new CairoGradientPattern(m_self, pattern);
    cairo_pattern_destroy(pattern);
    return wrapped;
}

IDrawPattern* CairoDrawSurface::NewRGB(double red, double green, double blue)
{
    return WrapPattern(Checked(cairo_pattern_create_rgb(red, green, blue)));
}

IDrawPattern* CairoDrawSurface::NewRGBA(double red, double green, double blue, double alpha)
{
    return WrapPattern(Checked(cairo_pattern_create_rgba(red, green, blue, alpha)));
}

IDrawPattern* CairoDrawSurface::NewBitmap(const IBitmap& bitmap, double x, double y)
{
    cairo_pattern_t* const pattern = CreateBitmapPattern(bitmap, -x, -y, kExtendNone, kFilterGood);
    return WrapPattern(pattern);
}

IGradientDrawPattern* CairoDrawSurface::NewLinearGradient(double x0, double y0, double x1, double y1)
{
    return WrapGradient(Checked(cairo_pattern_create_linear(x0, y0, x1, y1)));
}

IGradientDrawPattern* CairoDrawSurface::NewRadialGradient(double cx0, double cy0, double radius0, double cx1,
                                                          double cy1, double radius1)
{
    return WrapGradient(Checked(cairo_pattern_create_radial(cx0, cy0, radius0, cx1, cy1, radius1)));
}

void CairoDrawSurface::CairoSourcePatternSelector::SetRGB(double red, double green, double blue)
{
    cairo_set_source_rgb(m_cairo, red, green, blue);
}

void CairoDrawSurface::CairoSourcePatternSelector::SetRGBA(double red, double green, double blue,
                                                           double alpha)
{
    cairo_set_source_rgba(m_cairo, red, green, blue, alpha);
}

void CairoDrawSurface::CairoSourcePatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y,
                                                             int extend, int filter)
{
    cairo_pattern_t* const pattern = CreateBitmapPattern(bitmap, x, y, extend, filter);
    if (pattern == nullptr)
    {
        // When no pattern can be made, a fully transparent source replaces the previous one, so
        // the next paint does not reuse an old colour or bitmap.
        cairo_set_source_rgba(m_cairo, 0, 0, 0, 0);
        return;
    }
    cairo_set_source(m_cairo, pattern);
    cairo_pattern_destroy(pattern);
}

void CairoDrawSurface::CairoMaskPatternSelector::SetRGB(double red, double green, double blue)
{
    // Masking uses only the alpha channel, so an opaque colour lets everything through whatever
    // its red, green and blue are. With SetRGBA, an alpha of 0.5 halves the paint.
    cairo_pattern_t* const pattern = cairo_pattern_create_rgb(red, green, blue);
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

void CairoDrawSurface::CairoMaskPatternSelector::SetRGBA(double red, double green, double blue, double alpha)
{
    cairo_pattern_t* const pattern = cairo_pattern_create_rgba(red, green, blue, alpha);
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

void CairoDrawSurface::CairoMaskPatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y,
                                                           int extend, int filter)
{
    cairo_pattern_t* const pattern = CreateBitmapPattern(bitmap, x, y, extend, filter);
    // When no pattern can be made, this clears the mask, and PaintWithMask then paints without
    // one.
    m_surface.SetMaskPattern(pattern);
    if (pattern != nullptr)
    {
        cairo_pattern_destroy(pattern);
    }
}
} // namespace Orvik::Graphics
