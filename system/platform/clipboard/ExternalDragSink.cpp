/*
 * Holds one process-wide sink pointer in an atomic, so setting and reading it need no lock.
 */
#include "system/platform/clipboard/IExternalDragSink.h"

#include <atomic>

namespace wl
{
namespace
{
std::atomic<IExternalDragSink*> g_sink{nullptr};
} // namespace

void SetExternalDragSink(IExternalDragSink* sink)
{
    g_sink.store(sink);
}

IExternalDragSink* ExternalDragSink()
{
    return g_sink.load();
}
} // namespace wl
