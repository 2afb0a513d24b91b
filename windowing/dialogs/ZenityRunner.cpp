/*
 * Runs a dialog program as a child process and turns its output and exit status into a result,
 * while the caller's windows keep getting messages. Run opens a pipe, spawns the child with the
 * write end as its standard output, and lets a descriptor watch collect text inside a modal loop.
 * End of file on the pipe ends the loop; the child is then reaped and its exit code decides the
 * outcome.
 */
#include "windowing/dialogs/ZenityRunner.h"

#include "windowing/core/FdWatch.h"
#include "windowing/core/ModalLoop.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wl
{
namespace
{
// More output than any path is a failure, not a path.
constexpr std::size_t kOutputCap = 64 * 1024;

class Pipe
{
public:
    Pipe()
    {
        // Close-on-exec keeps both ends out of spawned programs; the duplicate made on descriptor
        // 1 in Spawn lacks the flag and so reaches the child.
        if (pipe2(m_fds, O_CLOEXEC) != 0)
        {
            m_fds[0] = m_fds[1] = -1;
        }
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Valid() const { return m_fds[0] >= 0; }
    int Read() const { return m_fds[0]; }
    int Write() const { return m_fds[1]; }
    void CloseRead() { Close(m_fds[0]); }
    void CloseWrite() { Close(m_fds[1]); }

private:
    static void Close(int& fd)
    {
        if (fd >= 0)
        {
            close(fd);
            fd = -1;
        }
    }
    int m_fds[2] = {-1, -1};
};

bool Spawn(const std::vector<std::string>& arguments, int output, pid_t& child)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
    {
        // The pointers borrow from the argument strings, which must stay unchanged until the spawn
        // call returns.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int result = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0;
}

int WaitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        // A signal can interrupt the wait without the child having ended, so EINTR means try
        // again. Other errors, like a child killed by a signal, give -1.
        if (errno != EINTR)
        {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

DialogRunResult ZenityRunner::Run(const std::vector<std::string>& arguments)
{
    DialogRunResult result;
    Pipe output;
    pid_t child = 0;
    if (arguments.empty() || !output.Valid())
    {
        result.outcome = DialogRunResult::Outcome::Failed;
        return result;
    }
    if (!Spawn(arguments, output.Write(), child))
    {
        result.outcome = DialogRunResult::Outcome::Missing;
        return result;
    }
    // The parent's copy must go before reading starts: while a write end is open here, read never
    // reports end of file and the loop would not finish.
    output.CloseWrite();
    std::string text;
    bool ended = false;
    bool overflow = false;
    const int watch =
        AddFdWatch(output.Read(),
                   [&]
                   {
                       char buffer[4096];
                       const ssize_t got = read(output.Read(), buffer, sizeof(buffer));
                       if (got > 0)
                       {
                           // Sixteen full reads of 4096 bytes just fit the cap of 65536; one byte
                           // more sets the flag for good. Reading goes on regardless, so the child
                           // does not block on a full pipe.
                           overflow = overflow || text.size() + static_cast<std::size_t>(got) > kOutputCap;
                           if (!overflow)
                           {
                               text.append(buffer, static_cast<std::size_t>(got));
                           }
                       }
                       else if (got == 0 || errno != EINTR)
                       {
                           ended = true;
                       }
                   });
    const BOOL finished = RunModalLoop([&] { return !ended; });
    // The callback refers to this function's locals and the pipe, so the watch ends before either
    // goes away.
    RemoveFdWatch(watch);
    if (finished == 0)
    {
        kill(child, SIGTERM);
        // Reaps the terminated child, which would otherwise remain as a zombie.
        WaitFor(child);
        return result;
    }
    const int exitCode = WaitFor(child);
    if (exitCode == 1)
    {
        return result;
    }
    // Without a line break find gives npos, and substr then takes the whole text.
    const std::size_t lineEnd = text.find('\n');
    result.path = text.substr(0, lineEnd);
    const bool chosen = exitCode == 0 && !overflow && !result.path.empty();
    result.outcome = chosen ? DialogRunResult::Outcome::Chosen : DialogRunResult::Outcome::Failed;
    if (!chosen)
    {
        result.path.clear();
    }
    return result;
}
} // namespace wl
