#pragma once

#include <array>
#include <cstddef>
#include <utility>

typedef struct _XDisplay Display;

namespace wl::x11
{
// Interns the names in one round trip to the server: atoms[i] is the atom of
// names[i] (0 where the server gave none).
void InternAtoms(Display* display, const char* const* names, unsigned long* atoms, std::size_t count);

// Interns the table's names in one round trip into the members of the
// record that they name.
template <typename Record, std::size_t N>
void InternInto(Display* display, Record& record,
                const std::array<std::pair<unsigned long Record::*, const char*>, N>& table)
{
    std::array<const char*, N> names{};
    std::array<unsigned long, N> atoms{};
    for (std::size_t i = 0; i < N; ++i)
    {
        names[i] = table[i].second;
    }
    InternAtoms(display, names.data(), atoms.data(), N);
    for (std::size_t i = 0; i < N; ++i)
    {
        record.*table[i].first = atoms[i];
    }
}

// The atoms the back-end uses, interned once per connection.
struct X11Atoms
{
    explicit X11Atoms(Display* display);

    unsigned long utf8String = 0;
    unsigned long wmProtocols = 0;
    unsigned long wmDeleteWindow = 0;
    unsigned long wmState = 0;
    unsigned long netWmPing = 0;
    unsigned long netWmPid = 0;
    unsigned long netWmName = 0;
    unsigned long netWmWindowType = 0;
    unsigned long typeNormal = 0;
    unsigned long typeDialog = 0;
    unsigned long typeUtility = 0;
    unsigned long typePopupMenu = 0;
    unsigned long typeCombo = 0;
    unsigned long typeTooltip = 0;
    unsigned long netWmState = 0;
    unsigned long stateModal = 0;
    unsigned long stateAbove = 0;
    unsigned long netWmWindowOpacity = 0;
    unsigned long netActiveWindow = 0;
    unsigned long motifWmHints = 0;
    unsigned long resourceManager = 0;
};
} // namespace wl::x11
