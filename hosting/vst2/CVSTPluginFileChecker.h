#pragma once

#include "system/IFindFileCheck.h"

#include <cstdint>
#include <string>

namespace Orvik::Audio::VSTHost
{
// Recognises a missing VST 2 module under a new file name while folders are
// searched: a candidate passes when its name begins with more than half the
// missing name's base (at least 3 characters) and it has the missing file's
// extension. It never loads a candidate: whether the module found holds the
// plug-in is decided by loading it afterwards, as a restore inside the
// plug-in folders may.
class CVSTPluginFileChecker : public System::IFindFileCheck
{
public:
    CVSTPluginFileChecker(const char* missingPath, std::int32_t pluginID);

    bool Check(const char* folder, const char* name) override;

    std::int32_t GetPluginID() const { return m_pluginID; }
    int GetThreshold() const { return m_threshold; }

private:
    std::int32_t m_pluginID;
    std::string m_missingName;
    std::string m_extension;
    int m_threshold;
};
} // namespace Orvik::Audio::VSTHost
