#pragma once

#include "datamodel/TICaptureValue.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/CColor.h"
#include "foundation/core/TCommand.h"
#include "gui/CWidget.h"
#include "gui/controls/CDeferredEvents.h"
#include "gui/controls/CNativeFontHolder.h"

#include <memory>

namespace Orvik::GUI::Widgets
{
// A single-line text field over the "Edit" control that edits a text value:
// the value is shown when the field is created and whenever it changes, and
// the user's text is written back on Enter, on focus loss, or on every
// keystroke with change on type. Each edit from focus to focus loss is one
// gesture of the value.
class CTextEditBoxBase : public CWidget
{
public:
    // The value must outlive the widget.
    explicit CTextEditBoxBase(DataModel::TICaptureValue<const char*>* value);
    ~CTextEditBoxBase() override;

    DataModel::TICaptureValue<const char*>* GetTextValue() const { return m_value; }
    // The control's text; valid until the next call or the widget's end.
    const char* GetText();
    void SetNativeText(const char* text);
    // Selects the whole text when the control shows the value.
    void SelectAll();
    void SetChangeOnType(bool changeOnType) { m_changeOnType = changeOnType; }
    // Takes effect at the next creation of the window.
    void SetShowEdges(bool showEdges) { m_showEdges = showEdges; }
    void SetTextColor(const Core::CColor& color);
    void SetBackgroundColor(const Core::CColor& color);
    void SetBackgroundEditColor(const Core::CColor& color);
    void SetFont(const Graphics::IFont& font);
    Graphics::IFont* GetFont();
    // Notified on each Enter, after a modified text was written to the value.
    Core::IEventProvider& GetEnterEvent() { return *m_enterEvent; }

    bool CreateInWidget(IWidget* parent) override;
    void ProcessMessage(INativeEvent& event) override;
    void HandleMessage(INativeEvent& event) override;
    // Repaints and shows the value when the control differs from it.
    void Invalidate() override;

private:
    void OnValueChanged() { Invalidate(); }
    void Commit();
    void BeginGesture();
    // Ends the gesture this box began, if it is still open.
    void EndGesture();
    wl::LRESULT OnControlColor(wl::WPARAM dc, wl::LPARAM control);
    void DeleteBrush();

    DataModel::TICaptureValue<const char*>* const m_value;
    Core::TCommand<CTextEditBoxBase> m_changeListener;
    Core::CCharString m_cachedText;
    bool m_refreshing = false;
    bool m_changeOnType = true;
    bool m_modified = false;
    bool m_gestureOpen = false;
    std::shared_ptr<Core::CEventProvider> m_enterEvent;
    Core::CColor m_textColor;
    Core::CColor m_backgroundColor;
    Core::CColor m_editBackgroundColor;
    wl::HBRUSH m_brush = nullptr;
    CNativeFontHolder m_font;
    bool m_showEdges = true;
    CDeferredEvents m_deferred;
};
} // namespace Orvik::GUI::Widgets
