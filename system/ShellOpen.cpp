/*
 * Builds one argument for xdg-open from the target, first cutting it back to its folder when the
 * program asks for that, and returns what StartDetachedProcess reports.
 */
#include "system/ShellOpen.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/coreutilities/Paths.h"
#include "system/platform/Processes.h"

namespace Orvik::System
{
bool ShellOpen(const char* file, const char* program)
{
    if (CoreUtilities::IsNullOrEmpty(file))
    {
        return false;
    }
    Core::CCharString target(file);
    if (!CoreUtilities::IsNullOrEmpty(program))
    {
        if (!CoreUtilities::StringsEqual(program, "explorer.exe"))
        {
            return false;
        }
        NormalizePath(target);
        const int separator = target.FindLast('/');
        if (separator < 0)
        {
            // A bare name such as "a.txt" has no folder part, so the current folder is opened.
            target = ".";
        }
        else
        {
            // A separator at 0 is the root itself and must stay: "/a.txt" gives "/", while
            // "/home/a.txt" gives "/home".
            target.Truncate(separator == 0 ? 1 : separator, false);
        }
    }
    if (target.GetCString()[0] == '-')
    {
        target.Insert("./", 0);
    }
    const char* const arguments[] = {"xdg-open", target.GetCString(), nullptr};
    return StartDetachedProcess(arguments);
}
} // namespace Orvik::System
