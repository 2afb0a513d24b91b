#pragma once

#include "foundation/core/TIReturnCommand.h"

#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
class CModelDropTargetCapture;
class CSkinUIElementsHandler;

// Binds a widget's drop target to the model objects named by
// "drop_target_ids" once the skin's objects are linked: each object that can
// be deserialised gets a receiver of dragged objects (copy and move) unless
// its applicative type is "system::filepath", and a receiver of dropped files
// (copy) when it lists file types or takes file paths. The lists of the
// element are walked together, item i belonging to identifier i.
class CDropTargetsConnect : public Core::TIReturnCommand<bool>
{
public:
    // Reads "drop_target_ids", "drop_file_types", "drop_applicative_types",
    // "drop_context", "dropped_file_name_string_ids",
    // "dropped_file_path_string_ids" and "dropped_file_root_paths".
    CDropTargetsConnect(const Containers::IConstNamedAttributes& attributes, CModelDropTargetCapture& target,
                        CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget);

    bool Execute() override;

private:
    void Log(const std::string& text) const;

    std::string m_targetIds;
    std::string m_fileTypes;
    std::string m_applicativeTypes;
    std::string m_context;
    std::string m_nameStringIds;
    std::string m_pathStringIds;
    std::string m_rootPaths;
    CModelDropTargetCapture& m_target;
    CSkinUIElementsHandler& m_handler;
    GUI::IWidgetBase& m_widget;
};
} // namespace Orvik::AppEngine
