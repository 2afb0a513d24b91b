#pragma once

namespace Orvik::GUI
{
class IKeyEvent;

// Chooses the key events a listener gets.
class IKeyEventFilter
{
public:
    virtual bool Accept(const IKeyEvent& event) = 0;
    virtual ~IKeyEventFilter() = default;
};
} // namespace Orvik::GUI
