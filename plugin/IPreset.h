#pragma once

#include <string>

namespace Orvik::Audio::Plugin
{
// One preset of a presets list.
class IPreset
{
public:
    virtual const char* GetName() const = 0;
    // The file it is read from, which identifies it in its list; "" for a
    // preset that lies in no file (a hosted plug-in's program).
    virtual const std::string& GetPath() const
    {
        static const std::string none;
        return none;
    }
    // Loads the preset as a preset ("Preset" context); false when it could not.
    virtual bool Load() = 0;
    virtual ~IPreset() = default;
};
} // namespace Orvik::Audio::Plugin
