/*
 * Keeps one process-wide table of named factories, filled through the add function and read by
 * reference, beside a fixed list of action names that does not depend on what the table holds.
 */
#include "plugin/gui/controller/PluginHostActionFactories.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{
namespace
{
std::vector<CPluginHostActionFactory>& Table()
{
    // Built on first use, so an entry can be added from another file's static initialiser whatever
    // the order of initialisation.
    static std::vector<CPluginHostActionFactory> table;
    return table;
}
} // namespace

void AddPluginHostActionFactory(CPluginHostActionFactory entry)
{
    std::vector<CPluginHostActionFactory>& table = Table();
    const auto same = std::find_if(table.begin(), table.end(),
                                   [&](const CPluginHostActionFactory& e) { return e.name == entry.name; });
    // A replaced entry keeps its position: adding A, B and then A again leaves A, B with the newer
    // A first. Appending may move the entries, so references to them do not survive it.
    if (same != table.end())
        *same = std::move(entry);
    else
        table.push_back(std::move(entry));
}

const std::vector<CPluginHostActionFactory>& GetPluginHostActionFactories()
{
    return Table();
}

const std::vector<std::string>& GetPluginHostActionNames()
{
    static const std::vector<std::string> names = {"load_plugin_action",
                                                   "PluginHost::ShowPluginMenu",
                                                   "PluginHost::LoadPluginPreset",
                                                   "PluginHost::ListPluginParameters",
                                                   "PluginHost::PluginParameterPositionToString",
                                                   "PluginHost::PluginParameterStringToPosition",
                                                   "PluginHost::TogglePluginParamLearn",
                                                   "PluginHost::TogglePluginParamsAssign"};
    return names;
}
} // namespace Orvik::Audio::Plugin
