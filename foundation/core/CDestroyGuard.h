#pragma once

namespace Orvik::Core
{
// Tells an object, after it called out (fired an event, ran a listener or a
// command), whether the call-out destroyed it.
//
// Use it wherever a call-out may delete the caller (a listener that rebuilds
// the view whose value changed, a handler that closes its window) and the
// caller still has work to do afterwards: clear a flag, advance a walk,
// unlock, fire the next event. Make the guard a member of the object and
// open a scope on the stack around the call-outs:
//
//     void CKnob::OnValueChanged()
//     {
//         const Core::CDestroyGuard::Scope alive(m_destroyGuard);
//         m_valueChangedEvent.Notify();
//         if (alive.Destroyed())
//         {
//             return; // touch nothing of this object any more
//         }
//         m_notifying = false;
//     }
//
// After Destroyed() reports true, the function returns without touching any
// member, the lock it took included. Scopes nest (a call-out may call back
// into the object, which opens its own scope): destroying the object marks
// every open scope, so each level returns in turn.
//
// Neither the guard nor a scope allocates, so the audio thread may use them.
// A guard serves one thread at a time, like the object it protects: an object
// that several threads call opens its scopes only under the lock that
// serialises them, and the destructor runs on the thread of the open scopes
// or after they closed. Work posted to run later is not its business (a
// posted-work guard drops that). A copied or assigned object gets a guard of
// its own with no scope open.
class CDestroyGuard
{
public:
    class Scope;

    CDestroyGuard() = default;
    CDestroyGuard(const CDestroyGuard&) noexcept {}
    CDestroyGuard& operator=(const CDestroyGuard&) noexcept { return *this; }
    ~CDestroyGuard()
    {
        for (Scope* scope = m_innermost; scope != nullptr; scope = scope->m_outer)
        {
            scope->m_destroyed = true;
        }
    }

    // A call-out region on the stack of the object's thread. Scopes of one
    // guard close in the reverse order of their opening.
    class Scope
    {
    public:
        explicit Scope(CDestroyGuard& guard) noexcept : m_guard(guard), m_outer(guard.m_innermost)
        {
            guard.m_innermost = this;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope()
        {
            if (!m_destroyed)
            {
                m_guard.m_innermost = m_outer;
            }
        }

        // True once the guarded object was destroyed.
        bool Destroyed() const noexcept { return m_destroyed; }

    private:
        friend class CDestroyGuard;

        CDestroyGuard& m_guard;
        Scope* const m_outer;
        bool m_destroyed = false;
    };

private:
    Scope* m_innermost = nullptr;
};
} // namespace Orvik::Core
