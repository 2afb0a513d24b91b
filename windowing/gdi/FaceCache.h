#pragma once

#include <cairo.h>

#include <string>

// The fontconfig matches already made, so that fonts of one family, weight
// and slant match once. Every call is made under FontConfigMutex().
namespace wl::detail
{
// A new reference to the face matched before for the request, or null.
cairo_font_face_t* FindMatchedFace(const std::string& family, int weight, bool italic);
// Keeps a reference to the face matched for the request.
void KeepMatchedFace(const std::string& family, int weight, bool italic, cairo_font_face_t* face);
// Forgets every match, for a change of the application fonts.
void ForgetMatchedFaces();
} // namespace wl::detail
