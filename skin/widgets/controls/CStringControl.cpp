/*
 * Passes text edits and gestures on to a bound writable string, with the base class reading the
 * same string. The captured flag lets a gesture begin and end once, however often the calls
 * repeat.
 */
#include "skin/widgets/controls/CStringControl.h"

namespace Orvik::DataModel::Controls
{
CStringControl::CStringControl(IStringCapture* string)
    : CBaseStringViewer(string), m_editable(string), m_forwardCapture(true)
{
}

void CStringControl::Connect(IStringCapture* string)
{
    m_editable = string;
    SetString(string);
}

void CStringControl::SetValue(const char* text)
{
    if (m_editable != nullptr)
        m_editable->SetValue(text);
}

void CStringControl::SetValueFromText(const char* text)
{
    if (m_editable != nullptr)
        m_editable->SetValueFromText(text);
}

void CStringControl::BeginCapture()
{
    if (m_captured)
        return;
    // Set before notifying, so a listener that calls BeginCapture again returns at the guard.
    m_captured = true;
    m_captureBegun.Notify();
    if (m_editable != nullptr && m_forwardCapture)
        m_editable->BeginCapture();
}

void CStringControl::EndCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    // Ends in the reverse order of the begin: the string first, then the listeners.
    if (m_editable != nullptr && m_forwardCapture)
        m_editable->EndCapture();
    m_captureEnded.Notify();
}
} // namespace Orvik::DataModel::Controls
