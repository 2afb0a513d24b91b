#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/core/TCommand.h"
#include "system/CMTEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The parameter capture shared between threads: every set is clamped to the
// description's range. Reads are one atomic load and take no lock, so the
// audio thread may read at any time; a set allocates nothing.
class CMTCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, System::CMTEventProvider>
{
public:
    // The lock (borrowed, recursive, may be null) is shared by the captures of
    // one owner.
    explicit CMTCaptureParam(Core::ILock* lock = nullptr);
    ~CMTCaptureParam() override;

protected:
    void ApplyValue(double value) override;

private:
    // A description change re-stores the current value, which changes nothing.
    void OnInfoChanged();

    Core::TCommand<CMTCaptureParam> m_infoListener;
};
} // namespace Orvik::DataModel::Objects
