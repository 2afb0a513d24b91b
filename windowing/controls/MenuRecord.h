#pragma once

#include "windowing/core/Types.h"

#include <memory>
#include <string>
#include <vector>

// The menus behind their handles, for the menu tracker.
namespace wl::detail
{
struct MenuItem
{
    UINT type = 0;
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    UINT_PTR data = 0;
    HBITMAP bitmap = nullptr;
    std::string text;
};

struct MenuRecord
{
    bool popup = true;
    DWORD style = 0;
    std::vector<MenuItem> items;
};

// A copy of the menu as it stands; null for no menu.
std::shared_ptr<const MenuRecord> SnapshotMenu(HMENU menu);
} // namespace wl::detail
