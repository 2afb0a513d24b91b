#pragma once

namespace Orvik::Core
{
class ICapture;
class IMessageLog;
} // namespace Orvik::Core

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::System
{
class CAllowedFolders;
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvik::System

namespace Orvik::AppEngine
{
// What an application object sees of the model it is connected to, for the
// length of one Connect call.
class IAppModelConnect
{
public:
    // The object under the identifier, or null.
    virtual Runtime::IDynamicObject* FindModelObject(const char* identifier) = 0;
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    // The folders the model's files and actions may read and write; a
    // connector that knows no model admits nothing.
    virtual const System::CAllowedFolders& GetAllowedFolders();
    // Whether the model's actions may open windows, dialogs and message
    // boxes; a connector that knows no model allows them.
    virtual bool IsUserInterfaceAllowed();
    // The log the model's actions report to when they run, or null (also
    // for a connector that knows no model).
    virtual Core::IMessageLog* GetActionLog();
    // The capture of the user's gestures on the model's user interface, or
    // null (also for a connector that knows no model).
    virtual Core::ICapture* GetUserCapture();
    virtual ~IAppModelConnect() = default;
};
} // namespace Orvik::AppEngine
