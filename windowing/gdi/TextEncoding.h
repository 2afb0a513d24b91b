#pragma once

#include <string>
#include <string_view>

namespace wl::detail
{
// The text itself when it is valid UTF-8; otherwise the whole text read as
// Windows-1252, in UTF-8.
std::string ToValidUtf8(std::string_view text);
} // namespace wl::detail
