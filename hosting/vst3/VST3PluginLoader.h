#pragma once

#include "dsp/CFilterProductInfo.h"
#include "hosting/vst3/FUID.h"
#include "hosting/vst3/abi/IPluginFactory.h"

#include <memory>
#include <string>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Audio::VST3Host
{
class CVST3PluginAdapter;

// Opens the module, creates and initializes the class's component, its
// processor and its controller, and hands them to a new adapter. Null,
// with the module given back and a log line, when any of it fails or the
// plug-in's counts are out of bounds.
std::unique_ptr<CVST3PluginAdapter> LoadVST3Plugin(const char* path, const FUID& classID,
                                                   Core::IMessageLog* log = nullptr);
// Whether the module's factory lists the class.
bool VST3ModuleHasClass(const char* path, const FUID& classID);
// Name, vendor (also as copyright), version and the category code of the
// sub-categories.
void SetProductInfoFromClassInfo2(DSP::CFilterProductInfo& info,
                                  const OrvikExt::VST3::PClassInfo2& classInfo);
// The category code of a sub-category text.
int VST3SubCategoryToProductCategory(const char* subCategories);
// "vst3".
const char* GetVST3PluginFileExtension();
// The existing ones of "~/.vst3", "/usr/local/lib/vst3" and "/usr/lib/vst3",
// joined with ";"; computed on first use and kept for the process.
const char* GetDefaultVST3PluginsFolder();
// The same from the given home folder (may be null).
std::string MakeDefaultVST3PluginsFolder(const char* home);
} // namespace Orvik::Audio::VST3Host
