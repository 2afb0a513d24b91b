#pragma once

#include "skin/model/IAppModelConnect.h"

namespace Orvik::AppEngine
{
class ISkinModel;
class ISkinModelExposure;

// The connector of the pre-parse pass: every identifier asked for is recorded
// as referenced, so that the parse pass builds it, and nothing is found.
class CPreProAppModel : public virtual IAppModelConnect
{
public:
    CPreProAppModel(ISkinModelExposure& referencedIds, ISkinModel& model);

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override;
    System::IThreadInvoker* GetThreadInvoker() override;
    System::ITimerProvider* GetTimerProvider() override;

private:
    ISkinModelExposure& m_referencedIds;
    ISkinModel& m_model;
};
} // namespace Orvik::AppEngine
