#pragma once

#include <string>

// The text that the edit controls cut, copy and paste, as CF_UNICODETEXT on
// the clipboard.
namespace wl::detail
{
// False when the clipboard is held elsewhere or the text is too large.
bool SetClipboardText(const std::string& text);
// "" when the clipboard holds no text or is held elsewhere.
std::string ClipboardText();
} // namespace wl::detail
