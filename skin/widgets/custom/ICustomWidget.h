#pragma once

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
class IAppGuiConnect;
class ICustomKeyboardTarget;
class ICustomMouseTarget;
class ICustomWidgetGraphics;

// A widget an application brings into a skin; the skin shows it through a
// wrapper. Any of its faces may be missing (null).
class ICustomWidget
{
public:
    // Answers the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual bool Connect(IAppGuiConnect& connect) = 0;
    virtual void Disconnect() = 0;
    virtual ICustomWidgetGraphics* GetGraphics() = 0;
    virtual ICustomKeyboardTarget* GetKeyboardTarget() = 0;
    virtual ICustomMouseTarget* GetMouseTarget() = 0;
    virtual ~ICustomWidget() = default;
};
} // namespace Orvik::AppEngine
