/*
 * Turns begin and end calls into single events, setting the flag first so listeners see the new
 * state.
 */
#include "datamodel/core/CCapture.h"

namespace Orvik::Core
{
void CCapture::BeginCapture()
{
    if (!m_captured)
    {
        m_captured = true;
        m_begin.Notify();
    }
}

void CCapture::EndCapture()
{
    if (m_captured)
    {
        m_captured = false;
        m_end.Notify();
    }
}
} // namespace Orvik::Core
