#include "windowing/gdi/PixelArena.h"

#include "windowing/gdi/PixelMemory.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace wl
{
namespace
{
// Enough for the bitmaps of a few skin images at twice their size; what is
// not handed out costs no memory, only address space.
constexpr std::size_t kReserveBytes = std::size_t{32} << 20;

thread_local PixelArena* t_current = nullptr;
} // namespace

PixelArena::PixelArena() : m_outer(t_current)
{
    t_current = this;
}

PixelArena::~PixelArena()
{
    ReleaseRest();
    t_current = m_outer;
}

PixelArena* PixelArena::Current()
{
    return t_current;
}

void* PixelArena::Take(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = (bytes + page - 1) / page * page;
    if (static_cast<std::size_t>(m_end - m_next) < pages)
    {
        ReleaseRest();
        const std::size_t reserve = std::max(kReserveBytes, pages);
        void* const mapped = detail::MapHugePageAligned(reserve);
        if (mapped == nullptr)
        {
            return nullptr;
        }
        madvise(mapped, reserve, MADV_HUGEPAGE);
        m_next = static_cast<std::uint8_t*>(mapped);
        m_end = m_next + reserve;
    }
    void* const taken = m_next;
    m_next += pages;
    return taken;
}

void PixelArena::ReleaseRest()
{
    if (m_next != m_end)
    {
        munmap(m_next, static_cast<std::size_t>(m_end - m_next));
    }
    m_next = nullptr;
    m_end = nullptr;
}
} // namespace wl
