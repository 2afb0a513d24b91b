#include "system/platform/Processes.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Orvik::System
{
namespace
{
bool IsExecutableFile(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path: the name itself when it holds a '/', else the first
// executable file of that name in the folders of PATH. Empty when none.
std::string FindProgram(const char* name)
{
    if (std::strchr(name, '/') != nullptr)
    {
        return IsExecutableFile(name) ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= folders.size())
    {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
        {
            end = folders.size();
        }
        // An empty entry stands for the current folder.
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate))
        {
            return candidate;
        }
        begin = end + 1;
    }
    return {};
}

// Runs the helper and waits for it; it forks the program and returns at once.
bool SpawnAndWait(const std::vector<char*>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
    {
        return false;
    }
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // The child starts with no descriptor of the host beyond the standard
    // three, no blocked signal and default signal handling.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t helper = 0;
    const int result = posix_spawnp(&helper, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
    {
        return false;
    }
    int status = 0;
    while (waitpid(helper, &status, 0) < 0)
    {
        // A host that ignores SIGCHLD has the helper reaped already (ECHILD).
        if (errno != EINTR)
        {
            return errno == ECHILD;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

bool StartDetachedProcess(const char* const* argv)
{
    if (argv == nullptr || argv[0] == nullptr || argv[0][0] == '\0')
    {
        return false;
    }
    std::string program = FindProgram(argv[0]);
    if (program.empty())
    {
        return false;
    }
    // setsid -f forks, starts the program in a new session in the child and
    // exits at once; options end at the first argument that is not one.
    char helper[] = "setsid";
    char fork[] = "-f";
    std::vector<char*> arguments{helper, fork, program.data()};
    for (const char* const* argument = argv + 1; *argument != nullptr; ++argument)
    {
        arguments.push_back(const_cast<char*>(*argument));
    }
    arguments.push_back(nullptr);
    return SpawnAndWait(arguments);
}
} // namespace Orvik::System
