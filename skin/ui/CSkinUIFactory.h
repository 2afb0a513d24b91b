#pragma once

#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/core/C2DSize.h"

#include <functional>

namespace Orvik::AppEngine
{
class CModelState;
class ISkinWidget;

// One load of a skin into a skin widget: the pre-parse that records the
// names the skin refers to, then the parse whose SKIN element sets up the
// skin widget and whose end builds the model and opens the widgets.
class CSkinUIFactory
{
public:
    CSkinUIFactory(Core::IMessageLog* log, CSkinParser& parser, ISkinWidget& widget,
                   GUI::IResourcesManager* resources, ISkinUI* collectionHost = nullptr);
    CSkinUIFactory(const CSkinUIFactory&) = delete;
    CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;
    ~CSkinUIFactory();

    bool PreParseFile(const char* path);
    bool PreParseString(const char* text);
    // The state (may be null) is applied to the built model; a parse not
    // preceded by a successful pre-parse pre-parses first.
    bool ParseFile(const char* path, const CModelState* state);
    bool ParseString(const char* text, const CModelState* state);
    // Back to empty stacks and the default base state.
    void ResetState();

    CSkinUIElementsHandler& GetElementsHandler() { return m_handler; }

private:
    bool RunPreParse(const std::function<bool()>& parse, const char* message);
    bool RunParse(const std::function<bool()>& parse, const char* message, const CModelState* state);
    void Log(int level, const char* text);

    bool OnSkinPreParse(Containers::INamedAttributes& attributes);
    bool OnSkinStart(Containers::INamedAttributes& attributes);
    bool OnSkinEnd();
    void ApplyRightClickAction(const Containers::IConstNamedAttributes& attributes, bool& rightClickFlag);
    Core::C2DSize ApplyBackground(const Containers::IConstNamedAttributes& attributes, bool root,
                                  bool& plainImage);
    bool InsertRoot(const Containers::IConstNamedAttributes& attributes, const Core::C2DSize* deviceSize,
                    bool followsContent, bool rightClickFlag);
    void ApplyWindowOpacity(const Containers::IConstNamedAttributes& attributes);

    Core::IMessageLog* m_log;
    CSkinParser& m_parser;
    ISkinWidget& m_widget;
    bool m_preParsed = false;
    CSkinUIElementsHandler m_handler;
};
} // namespace Orvik::AppEngine
