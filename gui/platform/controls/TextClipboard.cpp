/*
 * Keeps one text for the whole process behind a mutex, so that threads can store it and read
 * copies.
 */
#include "gui/platform/controls/TextClipboard.h"

#include <mutex>

namespace wl::detail
{
namespace
{
struct Store
{
    std::mutex mutex;
    std::string text;
};

Store& TheStore()
{
    static Store store;
    return store;
}
} // namespace

void SetClipboardText(const std::string& text)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.text = text;
}

std::string ClipboardText()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // The copy is made before the lock is released.
    return store.text;
}
} // namespace wl::detail
