#include "foundation/runtime/CDynamicObject.h"

#include "foundation/coreutilities/Fnv1a.h"

#include <algorithm>

namespace Orvik::Runtime
{
std::size_t CDynamicObject::CKeyHash::operator()(const Core::CCharString& key) const
{
    return CoreUtilities::CCharHash()(key.GetCString());
}

std::size_t CDynamicObject::CKeyHash::operator()(const char* key) const
{
    return CoreUtilities::CCharHash()(key);
}

bool CDynamicObject::CKeyEquals::operator()(const Core::CCharString& left,
                                            const Core::CCharString& right) const
{
    return left == right;
}

bool CDynamicObject::CKeyEquals::operator()(const char* left, const Core::CCharString& right) const
{
    return right == left;
}

bool CDynamicObject::CKeyEquals::operator()(const Core::CCharString& left, const char* right) const
{
    return left == right;
}

CDynamicObject::CDynamicObject(int bucketCount)
    : m_interfaces(static_cast<std::size_t>(std::max(bucketCount, 0)))
{
}

CDynamicObject::~CDynamicObject()
{
    for (const auto& [typeId, holder] : m_interfaces)
    {
        delete holder;
    }
}

bool CDynamicObject::AddInterface(Core::IVoid* holder, const char* typeId)
{
    if (holder == nullptr || typeId == nullptr || *typeId == '\0' ||
        !m_interfaces.emplace(Core::CCharString(typeId), holder).second)
    {
        delete holder;
        return false;
    }
    return true;
}

const void* CDynamicObject::GetInterface(const char* typeId) const
{
    const Core::IVoid* holder = FindHolder(typeId);
    return holder == nullptr ? nullptr : holder->GetVoid();
}

void* CDynamicObject::GetInterface(const char* typeId)
{
    auto* holder = const_cast<Core::IVoid*>(FindHolder(typeId));
    return holder == nullptr ? nullptr : holder->GetVoid();
}

const Core::IVoid* CDynamicObject::FindHolder(const char* typeId) const
{
    if (typeId == nullptr)
    {
        return nullptr;
    }
    const auto found = m_interfaces.find(typeId, CKeyHash(), CKeyEquals());
    return found == m_interfaces.end() ? nullptr : found->second;
}
} // namespace Orvik::Runtime
