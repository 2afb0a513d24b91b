/*
 * Keeps a table of counted strings in the shared layer state, each known by a 16-bit number.
 * Adding a name that differs only in ASCII case finds the same entry and raises its count; the
 * entry goes once deletes bring the count to zero. The table is read and changed under the layer
 * lock.
 */
#include "windowing/core/Atoms.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"

#include <cstdint>

namespace wl
{
ATOM GlobalAddAtom(const char* name)
{
    if (name == nullptr || detail::IsIntAtom(name) || *name == '\0')
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    for (auto& [atom, record] : layer.atoms)
    {
        if (detail::SameName(record.name, name))
        {
            ++record.references;
            return atom;
        }
    }
    // Numbers run from 0xC000 to 0xFFFF and then wrap, 0x4000 in all, so this many tries visit
    // each one once before giving up.
    for (unsigned attempts = 0; attempts < 0x4000; ++attempts)
    {
        const ATOM atom = layer.nextAtom;
        layer.nextAtom = layer.nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(layer.nextAtom + 1);
        if (layer.atoms.find(atom) == layer.atoms.end())
        {
            layer.atoms[atom] = detail::AtomRecord{name, 1};
            return atom;
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    const auto found = layer.atoms.find(atom);
    if (found == layer.atoms.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return atom;
    }
    if (--found->second.references == 0)
    {
        layer.atoms.erase(found);
    }
    return 0;
}

ATOM GlobalFindAtom(const char* name)
{
    if (name == nullptr || detail::IsIntAtom(name))
    {
        return 0;
    }
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    for (const auto& [atom, record] : layer.atoms)
    {
        if (detail::SameName(record.name, name))
        {
            return atom;
        }
    }
    return 0;
}
} // namespace wl

namespace wl::detail
{
bool IsIntAtom(const char* name)
{
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF;
}

std::string AtomKey(const char* name)
{
    if (!IsIntAtom(name))
    {
        std::string key(name);
        for (char& c : key)
        {
            if (c >= 'A' && c <= 'Z')
            {
                c = static_cast<char>(c + ('a' - 'A'));
            }
        }
        return key;
    }
    const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    LayerState& layer = Layer();
    std::lock_guard lock(layer.lock);
    const auto found = layer.atoms.find(atom);
    // The recursive call gets a real string pointer, so it takes the branch above and does not
    // lock again; the lock held here keeps the record in place meanwhile. An unknown atom 5 gives
    // "#5".
    return found != layer.atoms.end() ? AtomKey(found->second.name.c_str()) : "#" + std::to_string(atom);
}
} // namespace wl::detail
