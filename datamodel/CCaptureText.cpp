/*
 * Holds one text and turns a begin/end bracket into events: the flag changes before listeners run,
 * and a repeated begin or unmatched end notifies nobody.
 */
#include "datamodel/CCaptureText.h"

namespace Orvik::DataModel
{
CCaptureText::CCaptureText(const char* text) : m_text(text), m_capturing(false) {}

void CCaptureText::SetValue(const char* text)
{
    m_text = text;
    m_valueChanged.Notify();
}

void CCaptureText::BeginCapture()
{
    if (!m_capturing)
    {
        m_capturing = true;
        m_begin.Notify();
    }
}

void CCaptureText::EndCapture()
{
    if (m_capturing)
    {
        m_capturing = false;
        m_end.Notify();
    }
}
} // namespace Orvik::DataModel
