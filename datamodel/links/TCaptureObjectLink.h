#pragma once

#include "datamodel/links/TBaseCaptureObjectLink.h"

namespace Orvik::DataModel
{
// The link that copies the source's value into the target: a number (the
// target clamps it), a text (the target copies it) or an object (the target
// clones it unless it already holds that very object).
template <class S, class T> class TCaptureObjectLink : public TBaseCaptureObjectLink<S, T>
{
public:
    TCaptureObjectLink(S* source, T* target) : TBaseCaptureObjectLink<S, T>(source, target) {}

protected:
    void Update() override
    {
        S* source = this->GetSource();
        T* target = this->GetTarget();
        if (source != nullptr && target != nullptr)
        {
            target->SetValue(source->GetValue());
        }
    }
};
} // namespace Orvik::DataModel
