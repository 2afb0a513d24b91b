#pragma once

namespace Orvik::Core
{
// Something that is attached to an object of type T.
template <class T> class TIConnect
{
public:
    virtual void Connect(T* object) = 0;
    virtual ~TIConnect() = default;
};
} // namespace Orvik::Core
