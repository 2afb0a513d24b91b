#pragma once

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
// Whether a text that a skin or model asks to open may reach the desktop's
// default handler. Admitted: "http" and "https" URLs, "mailto" URLs without a
// query part, and existing folders, or regular files that are not
// executable and whose type (by extension, of the path as given and of the
// file a link leads to) is a document the desktop only displays, that the
// folders admit. A file of another type is refused with one line on stderr.
// Texts holding control characters, other schemes ("file:", "javascript:")
// and texts starting with '-' never pass.
bool MayOpenWithShell(const char* text, const System::CAllowedFolders& folders);
} // namespace Orvik::AppEngine
