/*
 * Hands program changes and preset steps from the audio thread to the thread that takes them,
 * without locks. Bank selects are held until a program change turns them into a bank number.
 */
#include "plugin/CMIDIPresetRequests.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kBankSelectMSB = 0;
constexpr int kBankSelectLSB = 32;
constexpr int kBankSize = 128;
} // namespace

void CMIDIPresetRequests::OnControlChange(int number, int value)
{
    m_programChangeRequest.exchange(0);
    if (number == kBankSelectMSB)
    {
        m_bankMSB.store(value);
        m_bankPending.store(1);
    }
    else if (number == kBankSelectLSB)
    {
        m_bankLSB.store(value);
        m_bankPending.store(1);
    }
}

void CMIDIPresetRequests::OnProgramChange(int program)
{
    m_program.store(program);
    int pending = 1;
    if (m_bankPending.compare_exchange_strong(pending, 0))
    {
        const int msb = m_bankMSB.load();
        const int lsb = m_bankLSB.load();
        // MSB 1 and LSB 5 give bank 1 * 128 + 5 = 133; if only one of them came, its value is the
        // bank number itself.
        if (msb != kUnknown && lsb != kUnknown)
        {
            m_bank.store(msb * kBankSize + lsb);
        }
        else if (msb != kUnknown)
        {
            m_bank.store(msb);
        }
        else
        {
            m_bank.store(lsb);
        }
        m_bankMSB.store(kUnknown);
        m_bankLSB.store(kUnknown);
    }
    // Raised last: TakeProgramChange claims this flag before it reads, so bank and program must
    // already be stored.
    m_programChangeRequest.exchange(1);
}

void CMIDIPresetRequests::Step(int steps)
{
    m_steps.fetch_add(steps);
}

bool CMIDIPresetRequests::TakeProgramChange(int& bank, int& program)
{
    int requested = 1;
    if (!m_programChangeRequest.compare_exchange_strong(requested, 0))
    {
        return false;
    }
    bank = m_bank.load();
    program = m_program.load();
    return true;
}

int CMIDIPresetRequests::TakeSteps()
{
    return m_steps.exchange(0);
}
} // namespace Orvik::Audio::Plugin
