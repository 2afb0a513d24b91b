/*
 * Forwards a string's value, description and text form while one is bound, and relays its change
 * event; SetString swaps the string behind it and compares old and new text to decide whether to
 * notify.
 */
#include "skin/widgets/controls/CBaseStringViewer.h"

#include <string>

namespace Orvik::DataModel::Controls
{
CBaseStringViewer::CBaseStringViewer(IConstStringCapture* string)
    : m_captured(false), m_string(nullptr), m_relay(this, &CBaseStringViewer::Relay)
{
    SetString(string);
}

CBaseStringViewer::~CBaseStringViewer()
{
    SetString(nullptr);
}

void CBaseStringViewer::SetString(IConstStringCapture* string)
{
    // Holds a copy of the old text rather than its pointer. It stays empty when nothing was bound,
    // so going from unbound to a null or empty text notifies nothing.
    std::string previous;
    if (m_string != nullptr)
    {
        m_string->GetValueChangedEvent().RemoveAllOf(&m_relay);
        const char* value = m_string->GetValue();
        previous = value != nullptr ? value : "";
    }
    m_string = string;
    if (m_string == nullptr)
        return;
    m_string->GetValueChangedEvent().AddListener(&m_relay);
    const char* value = m_string->GetValue();
    if (previous != (value != nullptr ? value : ""))
        m_valueChanged.Notify();
}

const char* CBaseStringViewer::GetValue() const
{
    return m_string != nullptr ? m_string->GetValue() : nullptr;
}

const Objects::IConstStringInfo& CBaseStringViewer::GetInfo() const
{
    return m_string != nullptr ? m_string->GetInfo() : m_emptyInfo;
}

char* CBaseStringViewer::GetValueAsText() const
{
    return m_string != nullptr ? m_string->GetValueAsText() : nullptr;
}
} // namespace Orvik::DataModel::Controls
