#pragma once

#include <string>

// The text that the edit controls cut, copy and paste, kept in the process.
namespace wl::detail
{
void SetClipboardText(const std::string& text);
std::string ClipboardText();
} // namespace wl::detail
