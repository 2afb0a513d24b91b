#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace Orvik::Tools::Presets
{
// What the generator wrote into one factory preset, as the plug-in read it
// back from its own objects: every input parameter's value and the shape and
// file name of every slot's impulse response.
struct CPresetRecord
{
    struct CImpulseResponse
    {
        int slot;
        std::uint64_t frames;
        int channels;
        double sampleRate;
        std::string fileName;
    };

    std::string name;
    std::vector<double> values;
    std::vector<CImpulseResponse> impulseResponses;
};

// One line per item, fields separated by tabs: "preset" and the name, then
// "value" with the parameter's index and value (17 digits, so it reads back
// exactly), "ir" with the slot, frames, channels, rate and file name.
void WritePresetRecords(std::ostream& out, const std::vector<CPresetRecord>& records);
// False with a message in error on a line it does not know.
bool ReadPresetRecords(std::istream& in, std::vector<CPresetRecord>& records, std::string& error);
} // namespace Orvik::Tools::Presets
