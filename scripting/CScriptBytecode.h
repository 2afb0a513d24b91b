#pragma once

#include "scripting/IASScript.h"

#include <atomic>
#include <memory>

namespace Orvik::AngelScriptEngine
{
// The script type "bytecode": a compiled script that scripts receive from
// compile and compileEval and run with exec and eval. Counted atomically,
// as any value may reach a script thread.
class CScriptBytecode
{
public:
    explicit CScriptBytecode(IASScript* script) : m_script(script) {}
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
    std::atomic<int> m_references{1};
};
} // namespace Orvik::AngelScriptEngine
