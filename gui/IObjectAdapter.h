#pragma once

namespace Orvik::GUI
{
// A framework object bound to a native window it did not create.
class IObjectAdapter
{
public:
    // Gives the window back as the object found it.
    virtual void Detach() = 0;
    virtual ~IObjectAdapter() = default;
};
} // namespace Orvik::GUI
