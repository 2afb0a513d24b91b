#pragma once

namespace Orvik::Audio::Plugin
{
// The fields of a control change as the MIDI rules report it.
struct CMIDICCRecord
{
    int channel = 0;
    int number = 0;
    int value = 0;

    bool operator==(const CMIDICCRecord&) const = default;
};
} // namespace Orvik::Audio::Plugin
