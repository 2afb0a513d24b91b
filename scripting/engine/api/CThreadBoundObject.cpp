/*
 * Compares the calling thread with the one stored at construction and turns a mismatch into a
 * script exception; with no active context, the false answer is the only sign.
 */
#include "scripting/engine/api/CThreadBoundObject.h"

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
void CThreadBoundObject::Raise(const char* text)
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException(text);
    }
}

bool CThreadBoundObject::MayAccess() const
{
    if (std::this_thread::get_id() == m_owner)
    {
        return true;
    }
    Raise(kWrongThread);
    return false;
}
} // namespace Orvik::AngelScriptEngine
