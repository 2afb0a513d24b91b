/*
 * Replaces the global operator new and delete so that a test can count the allocations its own
 * thread makes between Arm and Disarm. The state is thread-local, so other threads do not disturb
 * the count. Memory comes from malloc or aligned_alloc, and free accepts both, so the delete forms
 * can all be alike.
 */
#include "testsupport/CAllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool t_armed = false;
thread_local std::size_t t_count = 0;

void* Allocate(std::size_t size)
{
    // Counted before malloc runs, so a failed attempt counts too.
    if (t_armed)
        ++t_count;
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory.
    if (size == 0)
        size = 1;
    return std::malloc(size);
}

void* AllocateOrThrow(std::size_t size)
{
    void* p = Allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (t_armed)
        ++t_count;
    std::size_t a = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment: 20 bytes at 16 give 35 / 16 * 16 = 32. Size 0
    // stays 0, and one alignment unit is requested instead.
    std::size_t rounded = (size + a - 1) / a * a;
    return std::aligned_alloc(a, rounded ? rounded : a);
}
} // namespace

namespace Orvik::TestSupport
{
void CAllocationCounter::Arm()
{
    t_count = 0;
    t_armed = true;
}

void CAllocationCounter::Disarm()
{
    // The count is kept until the next Arm, so it can be read after disarming.
    t_armed = false;
}

std::size_t CAllocationCounter::Count()
{
    return t_count;
}
} // namespace Orvik::TestSupport

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    void* p = AllocateAligned(size, alignment);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    // Forwarding to the single-object form counts the allocation once.
    return operator new(size, alignment);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
