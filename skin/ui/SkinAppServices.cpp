/*
 * Keeps one process-wide pointer for each application service, null until a setter installs one. A
 * setter hands back what it replaced, so a caller can put the earlier service back afterwards.
 */
#include "skin/ui/SkinAppServices.h"

#include <atomic>

namespace Orvik::AppEngine
{
namespace
{
std::atomic<GUIActions::IGUIActionCreator*> g_actionCreator{nullptr};
std::atomic<IObjectTransferCreator*> g_transferCreator{nullptr};
std::atomic<IDirectoryMenuBuilderCreator*> g_menuBuilderCreator{nullptr};
} // namespace

// The exchange swaps and reads in one step, so concurrent setters never receive the same replaced
// installation. Only the pointer is atomic; the object's lifetime stays with its owner.
GUIActions::IGUIActionCreator* SetGUIActionCreator(GUIActions::IGUIActionCreator* creator)
{
    return g_actionCreator.exchange(creator);
}

GUIActions::IGUIActionCreator* GetGUIActionCreator()
{
    return g_actionCreator.load();
}

IObjectTransferCreator* SetObjectTransferCreator(IObjectTransferCreator* creator)
{
    return g_transferCreator.exchange(creator);
}

IObjectTransferCreator* GetObjectTransferCreator()
{
    return g_transferCreator.load();
}

IDirectoryMenuBuilderCreator* SetDirectoryMenuBuilderCreator(IDirectoryMenuBuilderCreator* creator)
{
    return g_menuBuilderCreator.exchange(creator);
}

IDirectoryMenuBuilderCreator* GetDirectoryMenuBuilderCreator()
{
    return g_menuBuilderCreator.load();
}
} // namespace Orvik::AppEngine
