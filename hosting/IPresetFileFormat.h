#pragma once

namespace Orvik::Audio::PluginHost
{
// Offered by the preset file loaders and savers of hosted plug-ins: what the
// preset dialogs filter and where they open.
class IPresetFileFormat
{
public:
    // Patterns separated by ";", as "*.fxp;*.fxb"; empty for none.
    virtual const char* GetFileFilter() const = 0;
    virtual const char* GetDefaultFolder() const = 0;

protected:
    ~IPresetFileFormat() = default;
};
} // namespace Orvik::Audio::PluginHost
