#include "system/platform/Processes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Orvik::System
{
namespace
{
// How long a start waits for a program that fails at once (a desktop with
// no handler for the target) before it counts as started.
constexpr std::chrono::milliseconds kStartWait{1000};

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

// Children still running when their starter stopped waiting: one thread
// reaps them as they end, so none stays a zombie of the host while the module
// is loaded. Its destructor (at unload) stops the thread.
class CChildReaper
{
public:
    ~CChildReaper()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }

    void Adopt(pid_t child)
    {
        std::lock_guard lock(m_mutex);
        m_children.push_back(child);
        if (!m_running)
        {
            if (m_thread.joinable())
            {
                m_thread.join();
            }
            m_running = true;
            m_thread = std::thread(&CChildReaper::Run, this);
        }
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping && !m_children.empty())
        {
            std::erase_if(m_children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
        }
        m_running = false;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<pid_t> m_children;
    std::thread m_thread;
    bool m_running = false;
    bool m_stopping = false;
};

CChildReaper& Reaper()
{
    static CChildReaper reaper;
    return reaper;
}

// Starts the program in a session of its own as a child; 0 when it cannot.
pid_t Spawn(const std::vector<char*>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
    {
        return 0;
    }
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    // The child starts with no descriptor of the host beyond the standard
    // three, no blocked signal and default signal handling.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t child = 0;
    const int result = posix_spawn(&child, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? child : 0;
}

// Waits at most the time for the child to end: false when it ended with a
// failure. A child still running is handed to the reaper.
bool EndsWell(pid_t child, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;)
    {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
        {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        // A host that ignores SIGCHLD has its children reaped by the system
        // (ECHILD): their status is unknown.
        if (ended < 0 && errno != EINTR)
        {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            Reaper().Adopt(child);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
    std::vector<char*> arguments{program.data()};
    for (const char* const* argument = argv + 1; *argument != nullptr; ++argument)
    {
        arguments.push_back(const_cast<char*>(*argument));
    }
    arguments.push_back(nullptr);
    const pid_t child = Spawn(arguments);
    return child != 0 && EndsWell(child, kStartWait);
}
} // namespace Orvik::System
