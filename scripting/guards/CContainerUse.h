#pragma once

#include <optional>
#include <type_traits>

namespace Orvik::AngelScriptEngine
{
class CEngineLock;

// Marks a script container (an array or a dictionary) in use while one
// native operation of it that may run script code (destructors, copies,
// opCmp, opEquals, the script's less) is under way: the operation keeps
// iterators and element addresses across that code. Every operation checks
// the mark, so that one on a container in use, from that script code, is
// refused: it raises the script exception "<kind> in use" and does nothing.
// The marks are plain counts kept by the engine's execution lock, which
// every thread running the engine's scripts holds (outside it nothing is
// marked or refused). Two containers given to one operation (a copy, a
// comparison) are marked together, once when they are the same.
class CContainerUse
{
public:
    // With mark false the containers are only checked.
    CContainerUse(const void* container, const char* kind, const void* other = nullptr, bool mark = true);
    ~CContainerUse();
    CContainerUse(const CContainerUse&) = delete;
    CContainerUse& operator=(const CContainerUse&) = delete;

    // Whether the operation may run.
    explicit operator bool() const { return m_free; }

private:
    const void* m_container;
    const void* m_other;
    bool m_free = false;
    CEngineLock* m_marks = nullptr;
};

// Raises "Dead object access" in the script running on this thread.
void RaiseDeadObjectAccess();

// Whether the object (a container of the add-ons) is dead: its count reached
// 0 (the array add-on then marks it with a negative count, so that handles
// copied and dropped meanwhile never destroy it again), so its destructor has
// begun (the script code it runs may still name it) or ended (a stale
// reference reaches its memory while the quarantine keeps it). Raises "Dead
// object access" when it is: no operation enters it.
template <class Object> bool IsDead(const Object& object)
{
    if (const_cast<Object&>(object).GetRefCount() > 0)
    {
        return false;
    }
    RaiseDeadObjectAccess();
    return true;
}

// Whether an operation that runs no script code may use the container now;
// raises the exception when it may not (the container is dead or in use).
bool ContainerNotInUse(const void* container, const char* kind);
template <class Container> bool ContainerFree(const Container& container, const char* kind)
{
    return !IsDead(container) && ContainerNotInUse(&container, kind);
}

// An operation of a container: one that may run script code holds a
// reference to each container (that code may drop the script's last handle
// to one, which then lives until the operation has ended) and marks them in
// use; one that runs none only checks them. The mark is dropped before the
// references. A dead container is neither held nor marked: the operation is
// refused.
template <class Container> class THeldInUse
{
public:
    THeldInUse(const Container& container, const char* kind,
               const std::type_identity_t<Container>* other = nullptr, bool runsScriptCode = true)
    {
        if (IsDead(container) || (other != nullptr && IsDead(*other)))
        {
            return;
        }
        m_container = runsScriptCode ? &container : nullptr;
        m_other = runsScriptCode && other != &container ? other : nullptr;
        if (m_container != nullptr)
        {
            m_container->AddRef();
        }
        if (m_other != nullptr)
        {
            m_other->AddRef();
        }
        m_use.emplace(&container, kind, other, runsScriptCode);
    }
    ~THeldInUse()
    {
        m_use.reset();
        if (m_other != nullptr)
        {
            m_other->Release();
        }
        if (m_container != nullptr)
        {
            m_container->Release();
        }
    }
    THeldInUse(const THeldInUse&) = delete;
    THeldInUse& operator=(const THeldInUse&) = delete;

    explicit operator bool() const { return m_use && *m_use; }

private:
    const Container* m_container = nullptr;
    const Container* m_other = nullptr;
    std::optional<CContainerUse> m_use;
};
} // namespace Orvik::AngelScriptEngine
