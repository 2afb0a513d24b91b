/*
 * Looks up the module, executable or shared library, that belongs to an address or a handle, and
 * checks how its path is kept, moved and cleared. The expected values come from the system: the
 * link to the running executable and the address of a library function.
 */
#include "system/platform/CModulePath.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
std::string ExecutablePath()
{
    // readlink writes no terminator, so the buffer is zeroed and one byte is held back. A failed
    // read gives an empty string.
    char link[4096] = {};
    return readlink("/proc/self/exe", link, sizeof(link) - 1) > 0 ? link : "";
}

TEST(ModulePath, ThisCodeLivesInTheExecutable)
{
    const CModulePath module = GetModulePathOf(nullptr);
    EXPECT_EQ(std::string(module.GetPath()), ExecutablePath());
    // Tied to the name of the test binary; renaming that breaks the check.
    EXPECT_STREQ(module.GetFileName(), "system_tests");
    EXPECT_NE(module.GetHandle(), nullptr);
    const CModulePath executable;
    EXPECT_EQ(executable.GetHandle(), module.GetHandle());
    EXPECT_STREQ(executable.GetPath(), module.GetPath());
}

TEST(ModulePath, FindsTheSharedObjectHoldingAnAddress)
{
    void* function = dlsym(RTLD_DEFAULT, "dlsym");
    ASSERT_NE(function, nullptr);
    const CModulePath module = GetModulePathOf(function);
    const std::string path = module.GetPath();
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("libc.so"), std::string::npos) << path;
    EXPECT_NE(module.GetHandle(), GetModulePathOf(nullptr).GetHandle());
    const CModulePath again(module.GetHandle());
    EXPECT_EQ(std::string(again.GetPath()), path);
}

TEST(ModulePath, AnAddressOutsideEveryModuleGivesNoPath)
{
    // Address 16 lies in the first page, which is normally unmapped, so no module holds it.
    const CModulePath module = GetModulePathOf(reinterpret_cast<const void*>(16));
    EXPECT_EQ(module.GetHandle(), nullptr);
    EXPECT_STREQ(module.GetPath(), "");
    EXPECT_STREQ(module.GetFileName(), "");
}

TEST(ModulePath, ClearForgetsThePath)
{
    CModulePath module = GetModulePathOf(nullptr);
    CModulePath moved = std::move(module);
    // The moved-from object must be empty, not merely valid.
    EXPECT_STREQ(module.GetPath(), "");
    EXPECT_STREQ(moved.GetFileName(), "system_tests");
    moved.Clear();
    EXPECT_STREQ(moved.GetPath(), "");
    EXPECT_STREQ(moved.GetFileName(), "");
}
} // namespace
} // namespace Orvik::System
