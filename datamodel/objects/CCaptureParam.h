#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Objects
{
// The parameter capture of single-thread owners. While the clip flag is set
// (the default) every set is clamped to the description's range; the value
// is not rounded by the description's type.
class CCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, Core::CEventProvider>
{
public:
    CCaptureParam();
    ~CCaptureParam() override;

    void SetClip(bool clip) { m_clip = clip; }
    bool GetClip() const { return m_clip; }

protected:
    void ApplyValue(double value) override;

private:
    // A description change re-stores the current value, which changes nothing.
    void OnInfoChanged();

    bool m_clip;
    Core::TCommand<CCaptureParam> m_infoListener;
};
} // namespace Orvik::DataModel::Objects
