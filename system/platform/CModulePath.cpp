/*
 * Finds the file that a mapped module came from, through dladdr for shared objects and
 * /proc/self/exe for the executable. The path is resolved once, at construction, and kept in a
 * heap buffer that the object owns; a move hands over handle and buffer and leaves the source with
 * neither. GetModulePathOf first reduces an address to its module's base and then uses the same
 * constructor.
 */
#include "system/platform/CModulePath.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/auxv.h>
#include <unistd.h>
#include <utility>

namespace Orvik::System
{
namespace
{
// The mapping base of the executable: the program headers lie inside it.
const void* ExecutableBase()
{
    Dl_info info{};
    const auto* headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    return headers != nullptr && dladdr(headers, &info) != 0 ? info.dli_fbase : nullptr;
}

std::string ExecutablePath()
{
    std::string buffer(4096, '\0');
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
        {
            return {};
        }
        // readlink neither terminates the text nor reports that it was cut off, so a result that
        // fills the buffer is read again with twice the room: 4096 bytes, then 8192.
        if (static_cast<size_t>(length) < buffer.size())
        {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The file of the module mapped at base, made absolute against the current
// folder when the loader recorded it as relative.
std::string ModuleFilePath(const void* base)
{
    // For the executable, dladdr may give just the name it was started with, so its path is read
    // from the kernel's link.
    if (base == nullptr || base == ExecutableBase())
    {
        return ExecutablePath();
    }
    Dl_info info{};
    if (dladdr(base, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
    {
        return {};
    }
    std::string path = info.dli_fname;
    if (path[0] != '/')
    {
        char* folder = getcwd(nullptr, 0);
        if (folder == nullptr)
        {
            return {};
        }
        path = std::string(folder) + "/" + path;
        // getcwd allocated this buffer with malloc, so it needs free and not delete[].
        free(folder);
    }
    return path;
}

char* Duplicate(const std::string& text)
{
    if (text.empty())
    {
        return nullptr;
    }
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

CModulePath::CModulePath() : CModulePath(nullptr) {}

// m_path is computed from m_module, which works because m_module is declared first and so is
// initialised first.
CModulePath::CModulePath(const void* module)
    : m_module(module != nullptr ? module : ExecutableBase()), m_path(Duplicate(ModuleFilePath(m_module)))
{
}

CModulePath::CModulePath(CModulePath&& other) noexcept
    : m_module(std::exchange(other.m_module, nullptr)), m_path(std::exchange(other.m_path, nullptr))
{
}

CModulePath& CModulePath::operator=(CModulePath&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_path;
        m_module = std::exchange(other.m_module, nullptr);
        m_path = std::exchange(other.m_path, nullptr);
    }
    return *this;
}

CModulePath::~CModulePath()
{
    delete[] m_path;
}

const char* CModulePath::GetPath() const
{
    return m_path != nullptr ? m_path : "";
}

const char* CModulePath::GetFileName() const
{
    if (m_path == nullptr)
    {
        return "";
    }
    const char* separator = std::strrchr(m_path, '/');
    return separator != nullptr ? separator + 1 : m_path;
}

void CModulePath::Clear()
{
    // The handle stays, so the object still identifies its module.
    delete[] m_path;
    m_path = nullptr;
}

CModulePath GetModulePathOf(const void* address)
{
    Dl_info info{};
    const void* target = address != nullptr ? address : reinterpret_cast<const void*>(&GetModulePathOf);
    if (dladdr(target, &info) == 0 || info.dli_fbase == nullptr)
    {
        // A null handle would make the public constructor choose the executable, so a failed
        // lookup takes the empty form.
        return CModulePath(CModulePath::CNone{});
    }
    return CModulePath(info.dli_fbase);
}
} // namespace Orvik::System
