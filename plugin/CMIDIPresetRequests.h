#pragma once

#include <atomic>

namespace Orvik::Audio::Plugin
{
// The preset requests that MIDI makes on the audio thread and the presets
// manager takes elsewhere: a program change within a bank (bank select MSB
// and LSB before it) and steps to the next or previous preset.
class CMIDIPresetRequests
{
public:
    // A control change on the program change channel: cancels a program
    // change not taken yet; controllers 0 and 32 select the bank's MSB and
    // LSB for the next program change.
    void OnControlChange(int number, int value);
    // Requests the program within the bank of the last bank select, or of
    // the previous program change when none came since.
    void OnProgramChange(int program);
    void Step(int steps);

    // Takes a pending program change; false when there is none.
    bool TakeProgramChange(int& bank, int& program);
    // Takes the sum of the steps requested since the last call.
    int TakeSteps();

private:
    static constexpr int kUnknown = -1;

    // Written only on the audio thread; the flags publish them.
    std::atomic<int> m_bank{0};
    std::atomic<int> m_bankMSB{kUnknown};
    std::atomic<int> m_bankLSB{kUnknown};
    std::atomic<int> m_program{kUnknown};
    std::atomic<int> m_programChangeRequest{0};
    std::atomic<int> m_bankPending{0};
    std::atomic<int> m_steps{0};
};
} // namespace Orvik::Audio::Plugin
