#pragma once

namespace Orvik::GUI
{
class IResourcesManager;

// The process's resources manager, made on the first call (from any thread)
// and kept until the module unloads.
IResourcesManager& GetSharedResourcesManager();
} // namespace Orvik::GUI
