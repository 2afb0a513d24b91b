#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace Orvik::Audio::PluginHost::Testing
{
// A named pipe where a module is looked for: whatever opens it for reading
// waits until a writer comes.
class CModulePipe
{
public:
    explicit CModulePipe(std::string path) : path(std::move(path))
    {
        EXPECT_EQ(mkfifo(this->path.c_str(), 0600), 0) << this->path;
    }
    ~CModulePipe() { unlink(path.c_str()); }
    CModulePipe(const CModulePipe&) = delete;
    CModulePipe& operator=(const CModulePipe&) = delete;

    // Runs the call on a thread of its own: true when it ends before a
    // watchdog far above any machine's pace. A call still waiting then is
    // released by writers opening the pipe, so that the test ends either way.
    bool EndsWithoutWaiting(const std::function<void()>& call) const
    {
        std::packaged_task<void()> task(call);
        std::future<void> done = task.get_future();
        std::thread runner(std::move(task));
        const bool ended = done.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        {
            const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        runner.join();
        return ended;
    }

    std::string path;
};
} // namespace Orvik::Audio::PluginHost::Testing
