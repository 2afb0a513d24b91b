#pragma once

namespace Orvik::AppEngine::ModelActions
{
// Adds the engine's model action types to the built-in action table, in the
// order every skin model factory lists them, and registers the preset
// analysis value with the class registry.
void RegisterModelActions();
} // namespace Orvik::AppEngine::ModelActions
