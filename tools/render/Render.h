#pragma once

#include "tools/render/RenderOptions.h"

#include <iosfwd>

namespace Orvik::Tools::Render
{
// Renders as the options say: checks the input (1 to 4 channels, at least
// one frame, a rate the plug-in runs at) and the output's folder, loads the
// module, puts the impulse responses into the plug-in's state and sets the
// parameters before resuming it, processes the input offline in blocks and
// writes the output as a 32-bit float WAV file (the input's length plus the
// tail, the plug-in's reported latency removed). With --list it prints the
// parameters instead. Messages go to out, errors, warnings and the progress
// line to err. Returns the exit status: 0, or 1 after an error message.
int Render(const CRenderOptions& options, const std::string& defaultPluginPath, std::ostream& out,
           std::ostream& err);
} // namespace Orvik::Tools::Render
