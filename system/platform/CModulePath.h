#pragma once

namespace Orvik::System
{
// A loaded module (the executable or a shared object) and its file path. The
// module handle is the address at which the module is mapped, unique per
// module for as long as it stays loaded.
class CModulePath
{
public:
    // The executable.
    CModulePath();
    // The module mapped at the handle; the executable when it is null.
    explicit CModulePath(const void* module);
    CModulePath(CModulePath&& other) noexcept;
    CModulePath& operator=(CModulePath&& other) noexcept;
    CModulePath(const CModulePath&) = delete;
    CModulePath& operator=(const CModulePath&) = delete;
    ~CModulePath();

    const void* GetHandle() const { return m_module; }
    // The absolute path of the module's file; "" when none is known.
    const char* GetPath() const;
    // The part of the path after its last '/'; the whole path when it has
    // none; "" when it ends with '/' or no path is stored.
    const char* GetFileName() const;
    // Forgets the path.
    void Clear();

private:
    friend CModulePath GetModulePathOf(const void* address);
    struct CNone
    {
    };
    explicit CModulePath(CNone) {}

    const void* m_module = nullptr;
    char* m_path = nullptr;
};

// The module that contains the address; the module containing this code when
// the address is null. An address outside every module gives no handle and
// no path.
CModulePath GetModulePathOf(const void* address);
} // namespace Orvik::System
