#pragma once

#include "skin/ui/IDirectoryMenuBuilderCreator.h"

namespace Orvik::AppEngine
{
// Makes the application's directory menu builders for the skin UI's file
// menus.
class CDirectoryMenuBuilderCreator : public IDirectoryMenuBuilderCreator
{
public:
    IDirectoryMenuBuilder* CreateBuilder(GUI::IMenu& target) override;
};
} // namespace Orvik::AppEngine
