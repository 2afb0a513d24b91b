#pragma once

namespace Orvik::AppEngine
{
// Initialises the XML library once per process, however many threads ask at
// once; it is terminated when the module unloads.
void EnsureXmlLibraryInitialized();
} // namespace Orvik::AppEngine
