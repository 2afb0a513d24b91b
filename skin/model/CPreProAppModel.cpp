/*
 * Turns each lookup into an ExposeObject call on the exposure, while the thread invoker and timer
 * provider come from the model.
 */
#include "skin/model/CPreProAppModel.h"

#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"

namespace Orvik::AppEngine
{
CPreProAppModel::CPreProAppModel(ISkinModelExposure& referencedIds, ISkinModel& model)
    : m_referencedIds(referencedIds), m_model(model)
{
}

Runtime::IDynamicObject* CPreProAppModel::FindModelObject(const char* identifier)
{
    if (identifier != nullptr)
    {
        m_referencedIds.ExposeObject(identifier);
    }
    // Null even for an identifier just recorded, so a caller must cope with finding nothing.
    return nullptr;
}

System::IThreadInvoker* CPreProAppModel::GetThreadInvoker()
{
    return m_model.GetThreadInvoker();
}

System::ITimerProvider* CPreProAppModel::GetTimerProvider()
{
    return m_model.GetTimerProvider();
}
} // namespace Orvik::AppEngine
