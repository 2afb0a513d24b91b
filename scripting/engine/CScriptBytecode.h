#pragma once

#include "scripting/engine/IASScript.h"
#include "scripting/guards/ScriptMemory.h"

#include <atomic>
#include <memory>

namespace Orvik::AngelScriptEngine
{
// The script type "bytecode": a compiled script that scripts receive from
// compile and compileEval and run with exec and eval. Counted atomically,
// as any value may reach a script thread. The references its code holds
// count in its engine's heap while it lives.
class CScriptBytecode
{
public:
    CScriptBytecode(IASScript* script, std::size_t codeReferences) : m_script(script), m_code(codeReferences)
    {
    }
    CScriptBytecode(const CScriptBytecode&) = delete;
    CScriptBytecode& operator=(const CScriptBytecode&) = delete;

    void AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }
    IASScript& Get() const { return *m_script; }

private:
    ~CScriptBytecode() = default;

    std::unique_ptr<IASScript> m_script;
    CHeldReferences m_code;
    std::atomic<int> m_references{1};
};
} // namespace Orvik::AngelScriptEngine
