#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TOwnershipWithClone.h"
#include "math/IConstant.h"

namespace Orvik::DataModel::Objects
{
// Shows a constant as a read-only parameter capture, so that a constant can
// be bound wherever a parameter is expected. Every GetValue asks the constant
// again; the adapter fires none of its events itself.
class CConstantToCaptureParamAdapter : public virtual TIConstCaptureObject<double, IConstParamInfo>
{
public:
    // A null constant gives an owned constant 0.
    CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned);

    double GetValue() const override;
    const IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override;
    bool IsCaptured() const override { return false; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }

    // The description, for the owner to fill.
    CParamInfo& GetParamInfo() { return m_info; }

private:
    CParamInfo m_info;
    Core::TOwnershipWithClone<const Math::IConstant> m_constant;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
};
} // namespace Orvik::DataModel::Objects
