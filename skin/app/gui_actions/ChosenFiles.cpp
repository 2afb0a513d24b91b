/*
 * Keeps one process-wide set of admitted files, filled by AdmitChosenFile and queried by
 * IsChosenFile. Both resolve the path first, so two spellings that resolve alike count as one
 * file, and both hold the lock while they use the set.
 */
#include "skin/app/gui_actions/ChosenFiles.h"

#include "system/CAllowedFolders.h"

#include <mutex>
#include <set>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// Every editor of the process shares the list: the user picked the files.
struct CChosen
{
    std::mutex lock;
    std::set<std::string> files;
};

CChosen& Chosen()
{
    // Built on the first call; the language lets only one thread construct it when several arrive
    // together.
    static CChosen chosen;
    return chosen;
}
} // namespace

void AdmitChosenFile(const std::string& path)
{
    std::string resolved = System::ResolveRealPath(path.c_str());
    // A path that cannot be resolved is dropped silently, so the set never holds an empty entry.
    if (resolved.empty())
    {
        return;
    }
    CChosen& chosen = Chosen();
    const std::lock_guard<std::mutex> guard(chosen.lock);
    chosen.files.insert(std::move(resolved));
}

bool IsChosenFile(const std::string& path)
{
    const std::string resolved = System::ResolveRealPath(path.c_str());
    CChosen& chosen = Chosen();
    const std::lock_guard<std::mutex> guard(chosen.lock);
    return !resolved.empty() && chosen.files.count(resolved) != 0;
}
} // namespace Orvik::AppEngine::GUIActions
