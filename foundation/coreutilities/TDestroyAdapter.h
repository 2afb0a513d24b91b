#pragma once

#include "foundation/core/IDestroy.h"

namespace Orvik::CoreUtilities
{
// Lets an object whose interfaces do not include IDestroy live in an IDestroy
// list: the adapter owns the object and deletes it with itself.
template <class T>
class TDestroyAdapter : public Core::IDestroy
{
public:
    explicit TDestroyAdapter(T* object) : m_object(object) {}
    TDestroyAdapter(const TDestroyAdapter&) = delete;
    TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;
    ~TDestroyAdapter() override { delete m_object; }

    T* Get() const { return m_object; }

private:
    T* m_object;
};
} // namespace Orvik::CoreUtilities
