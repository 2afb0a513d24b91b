#pragma once

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
// Whether a text that a skin or model asks to open may reach the desktop's
// default handler: an "http", "https" or "mailto" URL, or an existing folder
// or regular file that the folders admit and that is neither executable nor a
// ".desktop" entry (the link followed). Texts holding control characters,
// other schemes ("file:", "javascript:") and texts starting with '-' never
// pass.
bool MayOpenWithShell(const char* text, const System::CAllowedFolders& folders);
} // namespace Orvik::AppEngine
