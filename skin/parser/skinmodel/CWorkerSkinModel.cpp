#include "skin/parser/skinmodel/CWorkerSkinModel.h"

namespace Orvik::AppEngine
{
CWorkerSkinModel::CWorkerSkinModel()
    : m_model(&m_loop, &m_loop, nullptr, nullptr), m_enableCommand(this, &CWorkerSkinModel::Enable),
      m_disableCommand(this, &CWorkerSkinModel::Disable)
{
}

CWorkerSkinModel::~CWorkerSkinModel()
{
    m_loop.Stop();
    m_loop.Clear();
}

void CWorkerSkinModel::PostEnable()
{
    m_loop.InvokeAsync(&m_enableCommand, false);
}

void CWorkerSkinModel::Disconnect()
{
    // A loop that does not run refuses the call; no other thread reaches the
    // model then, so it is disabled here.
    if (!m_loop.InvokeSync(&m_disableCommand, false))
    {
        Disable();
    }
}

void CWorkerSkinModel::Enable()
{
    m_model.SetEnabled(true);
}

void CWorkerSkinModel::Disable()
{
    m_model.SetEnabled(false);
}
} // namespace Orvik::AppEngine
