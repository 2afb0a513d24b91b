#pragma once

namespace wl
{
// Private font files for the process, counted per file: the fonts go when
// the count reaches 0. Answer the fonts added or removed (0 on failure).
int AddFontResource(const char* path);
int RemoveFontResource(const char* path);
} // namespace wl
