#pragma once

namespace Orvik::GUI
{
class ILightWidget;
class IWidget;
class IWindow;

// Creates the object's native window inside a parent; true on success.
class IChildCreate
{
public:
    virtual bool CreateInWindow(IWindow* parent) = 0;
    virtual bool CreateInWidget(IWidget* parent) = 0;
    virtual bool CreateInLightWidget(ILightWidget* parent) = 0;
    virtual ~IChildCreate() = default;
};
} // namespace Orvik::GUI
