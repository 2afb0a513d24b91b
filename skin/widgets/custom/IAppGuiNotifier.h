#pragma once

namespace Orvik::AppEngine
{
// What an application widget asks of the wrapper that shows it.
class IAppGuiNotifier
{
public:
    // In the widget's coordinates.
    virtual void InvalidateRect(int left, int top, int width, int height) = 0;
    // Takes the widget's natural size again.
    virtual void UpdateSize() = 0;
    virtual ~IAppGuiNotifier() = default;
};
} // namespace Orvik::AppEngine
