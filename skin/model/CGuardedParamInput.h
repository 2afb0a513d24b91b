#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstParamInfo.h"

#include <functional>

namespace Orvik::AppEngine
{
// Stands between a value parameter and the parameter it reads, which the
// model file may make the value parameter itself or another value parameter
// reading it back. Reads nested deeper than kMaxDepth give the input's
// default instead of recursing, so such a cycle reads a finite value rather
// than overflowing the stack. Everything else is the input's own.
//
// Owned by the model; the input is borrowed, and the reader is disconnected
// before either goes.
class CGuardedParamInput : public virtual DataModel::IConstCaptureParam
{
public:
    static constexpr int kMaxDepth = 16;
    using Connect = std::function<void(DataModel::IConstCaptureParam*)>;

    // connect hands the guard to the reader once an input is attached.
    explicit CGuardedParamInput(Connect connect) : m_connect(std::move(connect)) {}

    void Attach(DataModel::IConstCaptureParam* input)
    {
        m_input = input;
        m_connect(this);
    }

    // Lets go of an input that goes: the reader is handed null.
    void Detach()
    {
        m_connect(nullptr);
        m_input = nullptr;
    }

    double GetValue() const override
    {
        if (s_depth >= kMaxDepth)
        {
            return m_input->GetInfo().GetDefaultValue();
        }
        ++s_depth;
        const double value = m_input->GetValue();
        --s_depth;
        return value;
    }
    Core::IEventProvider& GetValueChangedEvent() override { return m_input->GetValueChangedEvent(); }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_input->GetBeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_input->GetEndCaptureEvent(); }
    bool IsCaptured() const override { return m_input->IsCaptured(); }
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_input->GetInfo(); }
    char* GetValueAsText() const override { return m_input->GetValueAsText(); }

private:
    static inline thread_local int s_depth = 0;
    Connect m_connect;
    DataModel::IConstCaptureParam* m_input = nullptr;
};
} // namespace Orvik::AppEngine
