#pragma once

#include "foundation/core/TIReturnCommand.h"

#include <string>

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
class CModelDragSourceCapture;
class CSkinUIElementsHandler;

// Binds a widget's drag source to the model objects named by
// "drag_source_ids" once the skin's objects are linked: each object that can
// be serialised gets a data provider, and with the reset flag a clean-up that
// empties it after a completed move.
class CDragSourcesConnect : public Core::TIReturnCommand<bool>
{
public:
    CDragSourcesConnect(const char* sourceIds, const char* applicativeTypes, const char* context,
                        CModelDragSourceCapture& source, CSkinUIElementsHandler& handler,
                        GUI::IWidgetBase& widget, bool resetSourceOnMove);

    bool Execute() override;

private:
    void Log(const std::string& text) const;

    std::string m_sourceIds;
    std::string m_applicativeTypes;
    std::string m_context;
    CModelDragSourceCapture& m_source;
    CSkinUIElementsHandler& m_handler;
    GUI::IWidgetBase& m_widget;
    bool m_resetSourceOnMove;
};
} // namespace Orvik::AppEngine
