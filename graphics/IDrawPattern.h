#pragma once

namespace Orvik::Graphics
{
// A pattern made by a draw surface (caller owns); it must not outlive it.
class IDrawPattern
{
public:
    virtual void SelectAsSource() = 0;
    // The surface keeps its own reference; the pattern may go afterwards.
    virtual void SelectAsMask() = 0;
    virtual void SetExtend(int extend) = 0;
    virtual void SetFilter(int filter) = 0;
    virtual ~IDrawPattern() = default;
};
} // namespace Orvik::Graphics
