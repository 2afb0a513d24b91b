#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
class ICustomAction;

// Makes the actions of one application action type from ACTION elements.
class ICustomActionFactory
{
public:
    // A new factory of the same class, without message log.
    virtual ICustomActionFactory* Clone() const = 0;
    // Returns the previous log; the log is not owned and may be null.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    // A new action owned by the caller, or null when the attributes do not
    // describe one.
    virtual ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) = 0;
    // False only for a type whose actions never open a window, dialog or
    // message box, nor touch the clipboard: only such types are handed to
    // worker models, whose actions run off the GUI thread.
    virtual bool ShowsUserInterface() const { return true; }
    virtual ~ICustomActionFactory() = default;
};
} // namespace Orvik::AppEngine
