/*
 * Gives clipboard format names process-wide numbers and finds the names again. Registration
 * appends to a vector and enters the same number in a map under one mutex, so a name keeps its
 * first number and lookup by number is plain indexing. Nothing is ever removed, which keeps each
 * number handed out valid.
 */
#include "system/platform/clipboard/FormatRegistry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace wl
{
namespace
{
// Keeps the numbers within 16 bits: the last one that can be given is 0xFFFF.
constexpr std::size_t kMaxRegisteredFormats = 0x10000 - kFirstRegisteredFormat;

struct Registry
{
    std::mutex mutex;
    // The name at index i has the number kFirstRegisteredFormat + i.
    std::vector<std::string> names;
    std::unordered_map<std::string, UINT> numbers;
};

Registry& TheRegistry()
{
    // Never destroyed, so static destructors may still call in.
    static Registry* const registry = new Registry;
    return *registry;
}
} // namespace

UINT RegisterClipboardFormat(const char* name)
{
    if (name == nullptr || *name == 0)
    {
        return 0;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.numbers.find(name);
    if (found != registry.numbers.end())
    {
        return found->second;
    }
    if (registry.names.size() >= kMaxRegisteredFormats)
    {
        return 0;
    }
    const UINT number = kFirstRegisteredFormat + static_cast<UINT>(registry.names.size());
    registry.names.emplace_back(name);
    registry.numbers.emplace(name, number);
    return number;
}

std::string ClipboardFormatName(UINT format)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= registry.names.size())
    {
        return std::string();
    }
    return registry.names[format - kFirstRegisteredFormat];
}

int GetClipboardFormatName(UINT format, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
    {
        return 0;
    }
    const std::string name = ClipboardFormatName(format);
    // With size 5, "HTML Format" becomes "HTML" and a terminator, and the answer is 4.
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, name.data(), length);
    buffer[length] = 0;
    return static_cast<int>(length);
}
} // namespace wl
