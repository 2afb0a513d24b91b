#pragma once

namespace Orvik::GUI
{
class IObjectAdapter;

// The live adapters of the process. At the window layer's last release, on
// the releasing GUI thread, every adapter still registered is detached from
// its window and deleted.
void AddObjectAdapter(IObjectAdapter* adapter);
void RemoveObjectAdapter(IObjectAdapter* adapter);
} // namespace Orvik::GUI
