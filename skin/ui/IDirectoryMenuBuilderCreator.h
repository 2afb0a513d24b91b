#pragma once

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::AppEngine
{
class IDirectoryMenuBuilder;

// Makes directory menu builders; the application services install it
// (SetDirectoryMenuBuilderCreator).
class IDirectoryMenuBuilderCreator
{
public:
    // A new builder owned by the caller that fills the menu (not owned, which
    // outlives the builder); null when none can be made.
    virtual IDirectoryMenuBuilder* CreateBuilder(GUI::IMenu& target) = 0;
    virtual ~IDirectoryMenuBuilderCreator() = default;
};
} // namespace Orvik::AppEngine
