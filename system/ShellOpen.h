#pragma once

namespace Orvik::System
{
// Opens a document, folder or web address with the desktop's default
// application (xdg-open). Without a program the file itself is opened. The
// program "explorer.exe" (from callers that select a file in a file manager)
// opens the folder that holds the file; any other program is refused, so
// nothing but the default handler is ever started. The target reaches
// xdg-open as one argument, never through a shell; a target starting with '-'
// is passed as "./..." so that it cannot be taken for an option. True when
// xdg-open was found and started and did not fail at once (a desktop with no
// handler for the target); see StartDetachedProcess.
bool ShellOpen(const char* file, const char* program);
} // namespace Orvik::System
