/*
 * Holds the process-wide dialog runner behind a mutex, creating the zenity one when a caller asks
 * and none is set.
 */
#include "windowing/dialogs/DialogRunner.h"

#include "windowing/dialogs/ZenityRunner.h"

#include <mutex>
#include <utility>

namespace wl
{
namespace
{
struct Installed
{
    std::mutex mutex;
    std::shared_ptr<IDialogRunner> runner;
};

Installed& TheInstalled()
{
    // Never deleted, so it stays usable during static destruction.
    static auto* installed = new Installed;
    return *installed;
}
} // namespace

void SetDialogRunner(std::shared_ptr<IDialogRunner> runner)
{
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    installed.runner = std::move(runner);
}

std::shared_ptr<IDialogRunner> CurrentDialogRunner()
{
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    if (installed.runner == nullptr)
    {
        installed.runner = std::make_shared<ZenityRunner>();
    }
    // The shared pointer keeps this runner alive through its run even if another is installed
    // meanwhile.
    return installed.runner;
}
} // namespace wl
