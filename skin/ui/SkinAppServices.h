#pragma once

namespace Orvik::AppEngine
{
class IDirectoryMenuBuilderCreator;
class IObjectTransferCreator;

namespace GUIActions
{
class IGUIActionCreator;
}

// The application services that the skin UI uses when they are installed
// (by RegisterSkinAppClasses; tests install fakes). None is owned: each must
// outlive every skin built while it is installed. Each setter returns the
// previous one; null uninstalls. Without a service the elements still build:
// GUI action factories make no action, drags and drops carry no model
// objects, and file menus list nothing.
GUIActions::IGUIActionCreator* SetGUIActionCreator(GUIActions::IGUIActionCreator* creator);
GUIActions::IGUIActionCreator* GetGUIActionCreator();
IObjectTransferCreator* SetObjectTransferCreator(IObjectTransferCreator* creator);
IObjectTransferCreator* GetObjectTransferCreator();
IDirectoryMenuBuilderCreator* SetDirectoryMenuBuilderCreator(IDirectoryMenuBuilderCreator* creator);
IDirectoryMenuBuilderCreator* GetDirectoryMenuBuilderCreator();
} // namespace Orvik::AppEngine
