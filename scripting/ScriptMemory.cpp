#include "scripting/ScriptMemory.h"

#include "scripting/AngelScript.h"
#include "scripting/ScriptLimits.h"

#include <atomic>
#include <cstdlib>

namespace Orvik::AngelScriptEngine
{
namespace
{
std::atomic<std::size_t> heapBytes{0};

// Each block starts with its size, in a header that keeps malloc's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* AllocateCounted(std::size_t size)
{
    const std::size_t total = size + kHeader;
    const std::size_t before = heapBytes.fetch_add(total, std::memory_order_relaxed);
    if (before + total > GetScriptLimits().heapBytes)
    {
        heapBytes.fetch_sub(total, std::memory_order_relaxed);
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(total));
    if (block == nullptr)
    {
        heapBytes.fetch_sub(total, std::memory_order_relaxed);
        return nullptr;
    }
    *reinterpret_cast<std::size_t*>(block) = total;
    return block + kHeader;
}

void FreeCounted(void* memory)
{
    if (memory != nullptr)
    {
        auto* block = static_cast<unsigned char*>(memory) - kHeader;
        heapBytes.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
        std::free(block);
    }
}
} // namespace

void InstallScriptMemoryFunctions()
{
    asSetGlobalMemoryFunctions(AllocateCounted, FreeCounted);
}

std::size_t GetScriptHeapBytes()
{
    return heapBytes.load(std::memory_order_relaxed);
}
} // namespace Orvik::AngelScriptEngine
