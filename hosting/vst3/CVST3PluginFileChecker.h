#pragma once

#include "hosting/vst3/FUID.h"
#include "system/IFindFileCheck.h"

#include <cstdint>
#include <string>

namespace Orvik::Audio::VST3Host
{
// Recognises a missing VST 3 module under a new name while folders are
// searched: a candidate passes when its name begins with more than half the
// missing name's base (at least 3 characters) and it has the missing file's
// extension. It never opens a candidate, since that runs the module's code:
// whether the module found holds the class is decided by the load that
// follows, which a restore runs only inside the plug-in folders.
class CVST3PluginFileChecker : public System::IFindFileCheck
{
public:
    CVST3PluginFileChecker(const char* missingPath, const FUID& classID);

    bool Check(const char* folder, const char* name) override;

    const FUID& GetClassID() const { return m_classID; }
    std::int32_t GetThreshold() const { return m_threshold; }

private:
    FUID m_classID;
    std::string m_missingName;
    std::string m_extension;
    std::int32_t m_threshold;
};
} // namespace Orvik::Audio::VST3Host
