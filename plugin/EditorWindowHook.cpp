/*
 * Holds one process-wide hook pointer, null until set, in an atomic so threads can exchange it.
 */
#include "plugin/IEditorWindowHook.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
namespace
{
std::atomic<IEditorWindowHook*> g_hook{nullptr};
}

void SetEditorWindowHook(IEditorWindowHook* hook)
{
    g_hook.store(hook);
}

IEditorWindowHook* GetEditorWindowHook()
{
    return g_hook.load();
}
} // namespace Orvik::Audio::Plugin
