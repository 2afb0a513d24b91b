#include "gui/platform/headless/HeadlessBackend.h"

#include "gui/platform/core/Layer.h"
#include "gui/platform/core/MessageQueue.h"
#include "gui/platform/core/Pump.h"

namespace wl::headless
{
namespace
{
HeadlessBackend& Instance()
{
    static HeadlessBackend* const backend = new HeadlessBackend;
    return *backend;
}
} // namespace

void HeadlessBackend::Shutdown()
{
    m_clock.Reset();
    m_screen.Reset();
}

HeadlessBackend& UseHeadlessBackend()
{
    HeadlessBackend& backend = Instance();
    SelectBackend(&backend);
    return backend;
}

std::uint64_t Now()
{
    return Instance().Clock().Now();
}

void AdvanceClock(std::uint64_t milliseconds)
{
    Instance().Clock().Advance(milliseconds);
}

void Pump()
{
    PumpPending(INFINITE);
}
} // namespace wl::headless
