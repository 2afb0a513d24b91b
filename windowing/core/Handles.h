#pragma once

#include "windowing/core/Types.h"

#include <cstdint>

// Handle values: 64-bit ids from one process-wide counter, never reused.
namespace wl::detail
{
std::uint64_t NewHandleId();

template <typename Handle> Handle HandleFromId(std::uint64_t id)
{
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(id));
}

template <typename Handle> std::uint64_t IdFromHandle(Handle handle)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
}
} // namespace wl::detail

namespace wl
{
// The base address of the module that holds the given code or data address.
HINSTANCE ModuleInstanceOf(const void* address);
} // namespace wl
