#pragma once

namespace wl::testing
{
// Keeps the OpenGL drivers loaded until the process ends, so that
// LeakSanitizer can tell their own leaks by their name.
void PinGlDrivers();
} // namespace wl::testing
