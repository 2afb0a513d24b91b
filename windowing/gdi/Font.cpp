/*
 * Turns a LOGFONT into a font record: a face matched through fontconfig, an em size in pixels and
 * a cairo font scaled to it. MatchFace answers from the face cache or asks fontconfig, and either
 * way returns a reference that the record comes to own. CreateFontIndirect derives the em size
 * from lfHeight and adds the record to the object table last, so after a failure the record's
 * destructor releases what it already holds.
 */
#include "windowing/gdi/Font.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/gdi/FaceCache.h"
#include "windowing/gdi/GdiObjectTable.h"
#include "windowing/gdi/TextEncoding.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <string>

namespace wl::detail
{
namespace
{
constexpr const char* kDefaultFace = "DejaVu Sans";
// Used for a height of 0.
constexpr double kDefaultEmPixels = 12.0;

std::string FaceName(const LOGFONT& logFont)
{
    // The length is bounded because a name that fills the whole array has no terminator.
    const std::size_t length = strnlen(logFont.lfFaceName, LF_FACESIZE);
    const std::string name = ToValidUtf8(std::string_view(logFont.lfFaceName, length));
    return name.empty() ? kDefaultFace : name;
}

// The matched face, or null.
cairo_font_face_t* MatchFace(const LOGFONT& logFont)
{
    // Held from the lookup to the keeping of the new face, so two threads asking for the same face
    // do not both match it.
    std::lock_guard lock(FontConfigMutex());
    const std::string face = FaceName(logFont);
    // Normalised before the lookup, so weights 0 and 400 share one cache entry.
    const int weight = logFont.lfWeight > 0 ? static_cast<int>(logFont.lfWeight) : 400;
    const bool italic = logFont.lfItalic != 0;
    if (cairo_font_face_t* const matched = FindMatchedFace(face, weight, italic))
    {
        return matched;
    }
    FcPattern* const pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Fontconfig has a weight scale of its own: an OpenType weight of 400 becomes 80.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must precede FcFontMatch: the first applies the configured aliases, the
    // second fills in what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* const match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
    {
        return nullptr;
    }
    cairo_font_face_t* const fontFace = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(fontFace) != CAIRO_STATUS_SUCCESS)
    {
        cairo_font_face_destroy(fontFace);
        return nullptr;
    }
    // The cache takes its own reference; the one from the creation passes to the caller.
    KeepMatchedFace(face, weight, italic, fontFace);
    return fontFace;
}

// The caller owns the result. Cairo reports a failure through the font's status, not through a
// null pointer.
cairo_scaled_font_t* ScaledFont(cairo_font_face_t* face, double em, bool antialias)
{
    cairo_matrix_t fontMatrix;
    cairo_matrix_init_scale(&fontMatrix, em, em);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* const options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // Metrics scale with the size, unhinted.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* const scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
}
} // namespace
} // namespace wl::detail

namespace wl
{
HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    if (logFont == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<detail::FontObject>();
    font->logFont = *logFont;
    font->face = detail::MatchFace(*logFont);
    if (font->face == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    font->antialias = logFont->lfQuality != NONANTIALIASED_QUALITY;
    double em = detail::kDefaultEmPixels;
    // A negative height is the em size itself, so -16 gives 16 pixels.
    if (logFont->lfHeight < 0)
    {
        em = -static_cast<double>(logFont->lfHeight);
    }
    else if (logFont->lfHeight > 0)
    {
        // The cell height is ascent and descent together.
        cairo_scaled_font_t* const unit = detail::ScaledFont(font->face, 1.0, true);
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(unit, &extents);
        cairo_scaled_font_destroy(unit);
        const double cell = extents.ascent + extents.descent;
        // At an em of 1 the cell is a factor: an ascent of 0.95 and a descent of 0.3 make 1.25, so
        // a height of 20 gives an em of 16. A font without usable extents takes the height as its
        // em.
        em = cell > 0 ? logFont->lfHeight / cell : logFont->lfHeight;
    }
    font->emPixels = em;
    font->scaled = detail::ScaledFont(font->face, em, font->antialias);
    if (cairo_scaled_font_status(font->scaled) != CAIRO_STATUS_SUCCESS)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return detail::AddFont(std::move(font));
}
} // namespace wl
