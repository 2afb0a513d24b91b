#pragma once

#include <optional>

namespace Orvik::AngelScriptEngine
{
// Marks a script container (an array or a dictionary) in use while one
// native operation of it runs: that operation may call script code
// (destructors, copy constructors, opCmp, opEquals, less), and script
// threads share the module's globals. A second operation on a container in
// use, from that script code or from another thread, is refused: it raises
// the script exception "<kind> in use" and does nothing. The mark is taken
// and dropped atomically for all threads; two containers given to one
// operation (a copy, a comparison) are marked together, once when they are
// the same.
class CContainerUse
{
public:
    CContainerUse(const void* container, const char* kind, const void* other = nullptr);
    ~CContainerUse();
    CContainerUse(const CContainerUse&) = delete;
    CContainerUse& operator=(const CContainerUse&) = delete;

    // Whether the operation may run: the containers are marked.
    explicit operator bool() const { return m_marked; }

private:
    const void* m_container;
    const void* m_other;
    bool m_marked = false;
};

// Holds a reference to each container for the operation and marks them in
// use: script code the operation calls may drop the script's last handle
// to a container, which then lives until the operation has ended. The mark
// is dropped before the references.
template <class Container> class THeldInUse
{
public:
    THeldInUse(const Container& container, const char* kind, const Container* other = nullptr)
        : m_container(container), m_other(other != &container ? other : nullptr)
    {
        m_container.AddRef();
        if (m_other != nullptr)
        {
            m_other->AddRef();
        }
        m_use.emplace(&container, kind, m_other);
    }
    ~THeldInUse()
    {
        m_use.reset();
        if (m_other != nullptr)
        {
            m_other->Release();
        }
        m_container.Release();
    }
    THeldInUse(const THeldInUse&) = delete;
    THeldInUse& operator=(const THeldInUse&) = delete;

    explicit operator bool() const { return bool(*m_use); }

private:
    const Container& m_container;
    const Container* m_other;
    std::optional<CContainerUse> m_use;
};
} // namespace Orvik::AngelScriptEngine
