#pragma once

namespace Orvik::Audio::Plugin
{
// Marks, on the calling thread, an object whose state is being written or
// read for the scope's life. The running plug-in's state holds the values of
// its custom properties, and a value that holds the plug-in itself would
// write (or read) that state again from inside it: the plug-in view asks
// IsActive first and refuses instead of recursing.
class CStateAccessScope
{
public:
    explicit CStateAccessScope(const void* owner);
    CStateAccessScope(const CStateAccessScope&) = delete;
    CStateAccessScope& operator=(const CStateAccessScope&) = delete;
    ~CStateAccessScope();

    static bool IsActive(const void* owner);

private:
    const void* m_owner;
    const CStateAccessScope* m_outer;
};
} // namespace Orvik::Audio::Plugin
