#pragma once

namespace wl::testing
{
// Keeps the OpenGL drivers loaded until the process ends, so that the
// sanitizers can tell their own leaks and races by their name.
void PinGlDrivers();
} // namespace wl::testing
