#pragma once

#include "tools/make-presets/PresetRecord.h"

#include <string>
#include <vector>

namespace Orvik::Tools::Presets
{
// Writes every factory preset as "<name>.preset" into the folder (created
// when missing) through the plug-in's own presets manager: for each, a new
// plug-in instance, with the models of the data folder beside the module
// file, gets the preset's parameter values, impulse responses and their
// file names, and saves its state. The records say what each file holds. False with a
// message in error when a setting names no parameter, falls outside its
// range, the model has no slot file names, or a file cannot be written.
bool WriteFactoryPresets(const std::string& moduleFile, const std::string& folder,
                         std::vector<CPresetRecord>& records, std::string& error);
} // namespace Orvik::Tools::Presets
