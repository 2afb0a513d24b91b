#pragma once

#include "gui/controls/CMenuBase.h"

namespace Orvik::GUI
{
// A named menu, shown as the sub-menu of another.
class CMenu : public CMenuBase
{
public:
    // The name is copied; it is the sub-menu's caption.
    explicit CMenu(const char* name);
};
} // namespace Orvik::GUI
