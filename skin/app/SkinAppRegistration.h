#pragma once

namespace Orvik::AppEngine
{
// Installs the application services behind the interfaces the skin UI
// factory declares: the creation of the GUI actions, the object file loader
// and the directory-menu builder.
void RegisterSkinAppClasses();
} // namespace Orvik::AppEngine
