/*
 * Copies each new value of one source parameter into a list of targets, through a listener that
 * stays attached for exactly as long as the link lives.
 */
#include "plugin/gui/settings/CColumnLink.h"

namespace Orvik::Audio::Plugin
{
CColumnLink::CColumnLink(DataModel::ICaptureParam& source)
    : m_source(source), m_listener(this, &CColumnLink::OnSourceChanged)
{
    m_source.GetValueChangedEvent().AddListener(&m_listener);
}

CColumnLink::~CColumnLink()
{
    m_source.GetValueChangedEvent().RemoveAllOf(&m_listener);
}

void CColumnLink::OnSourceChanged()
{
    const double value = m_source.GetValue();
    for (DataModel::ICaptureParam* target : m_targets)
        target->SetValue(value);
}
} // namespace Orvik::Audio::Plugin
