#pragma once

#include "foundation/core/CScopedLock.h"
#include "foundation/core/ILock.h"

#include <utility>
#include <vector>

namespace Orvik::Audio::Plugin
{
// The values of a list of object inputs as they are, held by reference, no
// copy made. Restore installs again only the inputs whose value was replaced
// since; the references not handed back are released.
template <class Factories> class TKeptInputValues
{
public:
    TKeptInputValues(Factories& factories, Core::ILock& lock) : m_factories(factories)
    {
        const Core::CScopedLock guard(lock);
        for (int i = 0; i < factories.GetCount(); ++i)
        {
            auto* item = factories[i].GetItem();
            if (item != nullptr)
            {
                item->AddRef();
            }
            m_items.push_back(item);
        }
    }
    TKeptInputValues(const TKeptInputValues&) = delete;
    TKeptInputValues& operator=(const TKeptInputValues&) = delete;
    ~TKeptInputValues()
    {
        for (auto* item : m_items)
        {
            if (item != nullptr)
            {
                item->Release();
            }
        }
    }

    // The number of inputs installed again.
    int Restore()
    {
        int restored = 0;
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        {
            auto* item = std::exchange(m_items[static_cast<std::size_t>(i)], nullptr);
            if (item != nullptr && m_factories[i].Reinstall(item))
            {
                ++restored;
            }
        }
        return restored;
    }

private:
    Factories& m_factories;
    std::vector<typename std::remove_reference_t<decltype(std::declval<Factories&>()[0])>::Item*> m_items;
};
} // namespace Orvik::Audio::Plugin
