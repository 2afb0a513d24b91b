#include "scripting/CContainerUse.h"

#include "scripting/AngelScript.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The containers in use, spread over a few locked sets by their address so
// that threads working on different containers rarely meet. Each set holds
// only the containers whose operations run at this moment.
struct SShard
{
    std::mutex mutex;
    std::vector<const void*> inUse;
};

constexpr std::size_t kShards = 64;

SShard& ShardOf(const void* container)
{
    static SShard shards[kShards];
    return shards[(reinterpret_cast<std::uintptr_t>(container) >> 4) % kShards];
}

bool Mark(const void* container)
{
    SShard& shard = ShardOf(container);
    const std::lock_guard lock(shard.mutex);
    if (std::find(shard.inUse.begin(), shard.inUse.end(), container) != shard.inUse.end())
    {
        return false;
    }
    shard.inUse.push_back(container);
    return true;
}

void Unmark(const void* container)
{
    SShard& shard = ShardOf(container);
    const std::lock_guard lock(shard.mutex);
    const auto at = std::find(shard.inUse.begin(), shard.inUse.end(), container);
    if (at != shard.inUse.end())
    {
        *at = shard.inUse.back();
        shard.inUse.pop_back();
    }
}
} // namespace

CContainerUse::CContainerUse(const void* container, const char* kind, const void* other)
    : m_container(container), m_other(other != container ? other : nullptr)
{
    m_marked = Mark(m_container);
    if (m_marked && m_other != nullptr && !Mark(m_other))
    {
        Unmark(m_container);
        m_marked = false;
    }
    if (!m_marked)
    {
        if (asIScriptContext* context = asGetActiveContext())
        {
            context->SetException((std::string(kind) + " in use").c_str());
        }
    }
}

CContainerUse::~CContainerUse()
{
    if (m_marked)
    {
        if (m_other != nullptr)
        {
            Unmark(m_other);
        }
        Unmark(m_container);
    }
}
} // namespace Orvik::AngelScriptEngine
