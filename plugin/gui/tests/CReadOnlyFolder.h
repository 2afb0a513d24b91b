#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdint>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
// Makes a folder read-only for the calling thread while it lives: mode 0555
// and, where the thread may override file permissions (root), without that
// capability in its effective set, so a root test sees the refusal a user
// sees. Both come back at the end.
class CReadOnlyFolder
{
public:
    explicit CReadOnlyFolder(std::string folder) : m_folder(std::move(folder))
    {
        struct stat info
        {
        };
        m_mode = ::stat(m_folder.c_str(), &info) == 0 ? info.st_mode & 07777 : 0755;
        ::chmod(m_folder.c_str(), 0555);
        m_droppedOverride = SetOverride(false);
    }
    ~CReadOnlyFolder()
    {
        if (m_droppedOverride)
            SetOverride(true);
        ::chmod(m_folder.c_str(), m_mode);
    }
    CReadOnlyFolder(const CReadOnlyFolder&) = delete;
    CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;

    // Empty when the folder takes no new file; else why it still does.
    std::string WhyWritable() const
    {
        const std::string probe = m_folder + "/.probe";
        const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return {};
        ::close(descriptor);
        ::unlink(probe.c_str());
        return "this thread writes into read-only folders and cannot give up overriding file permissions";
    }

private:
    // Raises or drops CAP_DAC_OVERRIDE in the thread's effective set; true
    // when the set changed.
    static bool SetOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const std::uint32_t bit = 1U << CAP_DAC_OVERRIDE;
        const bool permitted = (data[0].permitted & bit) != 0;
        const bool effective = (data[0].effective & bit) != 0;
        if (!permitted || effective == on)
            return false;
        data[0].effective = on ? data[0].effective | bit : data[0].effective & ~bit;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    std::string m_folder;
    mode_t m_mode = 0755;
    bool m_droppedOverride = false;
};
} // namespace Orvik::Audio::Plugin::Testing
