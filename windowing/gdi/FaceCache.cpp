/*
 * Remembers matched cairo faces by family, weight and slant in one map that holds its own
 * reference to each face. A lookup hands out a further reference, which the caller must release.
 */
#include "windowing/gdi/FaceCache.h"

#include <map>
#include <tuple>

namespace wl::detail
{
namespace
{
// Skins name few faces; a hostile one naming many starts over past this.
constexpr std::size_t kMaxFaces = 64;

using Request = std::tuple<std::string, int, bool>;

std::map<Request, cairo_font_face_t*>& Faces()
{
    static auto* const faces = new std::map<Request, cairo_font_face_t*>;
    return *faces;
}
} // namespace

cairo_font_face_t* FindMatchedFace(const std::string& family, int weight, bool italic)
{
    const auto& faces = Faces();
    const auto found = faces.find(Request(family, weight, italic));
    return found != faces.end() ? cairo_font_face_reference(found->second) : nullptr;
}

void KeepMatchedFace(const std::string& family, int weight, bool italic, cairo_font_face_t* face)
{
    // At 64 entries the whole map is emptied before the new face goes in. Fonts made earlier hold
    // their own references, so their faces stay alive.
    if (Faces().size() >= kMaxFaces)
    {
        ForgetMatchedFaces();
    }
    const auto [entry, added] = Faces().emplace(Request(family, weight, italic), face);
    // For a request already present the map keeps its first face, and must not take a reference it
    // would never release.
    if (added)
    {
        cairo_font_face_reference(face);
    }
}

void ForgetMatchedFaces()
{
    for (const auto& entry : Faces())
    {
        cairo_font_face_destroy(entry.second);
    }
    Faces().clear();
}
} // namespace wl::detail
