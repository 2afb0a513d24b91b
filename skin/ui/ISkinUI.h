#pragma once

#include "datamodel/core/ICapture.h"

namespace Orvik::Core
{
class ICommand;
class IDestroy;
class IEventProvider;
} // namespace Orvik::Core

namespace Orvik::GUI
{
class ILightWidget;
class ISystemObject;
class IWidget;
} // namespace Orvik::GUI

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::AppEngine
{
class ISkinModel;
class ISkinWidgetOpenList;

// The user-interface side of a loaded skin, as every element handler sees it:
// it takes ownership of what the handlers create and gives the scale factors,
// the model and the window's thread invoker.
class ISkinUI
{
public:
    // Windows and tooltips; their native windows go first at a clean-up.
    virtual void AddWindow(GUI::ISystemObject* window) = 0;
    // Native widgets hosting light widgets.
    virtual void AddNativeWidget(GUI::IWidget* widget) = 0;
    virtual void AddLightWidget(GUI::ILightWidget* widget) = 0;
    virtual void AddOwnedObject(Core::IDestroy* object) = 0;
    // Run and deleted when the skin disconnects.
    virtual void AddDisconnectCommand(Core::ICommand* command) = 0;
    // The capture's gestures drive the skin's own gesture bracket.
    virtual void AddCapture(Core::ICapture& capture) = 0;
    virtual void RemoveCapture(Core::ICapture& capture) = 0;
    virtual ISkinWidgetOpenList& GetWidgetOpenList() = 0;
    // Links this skin's open list under the given one (null: none).
    virtual void SetParentOpenList(ISkinWidgetOpenList* list) = 0;
    // Commands of nested skins run before this skin clears.
    virtual void AddPreClearCommand(Core::ICommand* command) = 0;
    virtual void RemovePreClearCommand(Core::ICommand* command) = 0;
    // 0 window timers, 1 "normal", 2 "high".
    virtual int GetRefreshPriority() const = 0;
    virtual void SetRefreshPriority(int priority) = 0;
    virtual double GetScaleFactor() const = 0;
    virtual double GetDPIScaleFactor() const = 0;
    virtual ISkinModel& GetModel() = 0;
    virtual System::IThreadInvoker* GetWindowThreadInvoker() const = 0;
    // Running, and the enclosing skin too for a nested one.
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;
    // 0 for a skin of its own, one more for each sub-skin level.
    virtual int GetNestingDepth() const = 0;
    virtual ~ISkinUI() = default;
};
} // namespace Orvik::AppEngine
