#pragma once

namespace Orvik::Core
{
// The ownership policy of a reference-counted item that owns one object: the
// object is deleted, through its virtual destructor, with the policy.
template <class X>
class OwnedPtr
{
public:
    explicit OwnedPtr(X* object) : m_object(object) {}
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;
    ~OwnedPtr() { delete m_object; }

    X* Get() const { return m_object; }

private:
    X* m_object;
};
} // namespace Orvik::Core
