#pragma once

#include "skin/ui/IGUIActionCreator.h"

namespace Orvik::AppEngine::GUIActions
{
// Builds the application's GUI actions for the skin UI's action factories.
class CGUIActionCreator : public IGUIActionCreator
{
public:
    ICustomAction* CreateAction(GUIActionKind kind, const Containers::IConstNamedAttributes& attributes,
                                Core::IMessageLog* log) override;
    IFileDialogAction* CreateFileDialogAction(bool save, const char* filePathStringId, const char* fileTypes,
                                              Core::IMessageLog* log) override;
};
} // namespace Orvik::AppEngine::GUIActions
