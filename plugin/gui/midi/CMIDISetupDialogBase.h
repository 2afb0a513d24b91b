#pragma once

#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/C2DPoint.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"
#include "gui/CCursor.h"
#include "gui/CGraphicsLightWidget.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/CWindow.h"
#include "gui/layout/CTableLayoutCell.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/TCaptureValueWrapper.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Core
{
class ICapture;
}

namespace Orvik::Graphics
{
class IFont;
}

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::Audio::Plugin
{
class CMIDILearnExclusion;

// What the MIDI setup windows share: a small tool window kept above its
// owner that edits one setting live through native and light widgets bound
// by name to objects of a private model, laid out as a table of a header row
// and a row of widgets. Every gesture of a widget is bracketed by the given
// capture and fires the edit-started event first. The window embeds a
// learner, off at first, behind the "learn" object; the learner takes part
// in the exclusion given, and learning stops whenever the window goes.
//
// The object lives longer than its window: the owner creates the window on
// demand (ShowAt), Escape destroys it, and a later ShowAt builds it anew.
// GUI thread only.
class CMIDISetupDialogBase : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    CMIDISetupDialogBase(const CMIDISetupDialogBase&) = delete;
    CMIDISetupDialogBase& operator=(const CMIDISetupDialogBase&) = delete;
    // Stops learning and leaves the exclusion before anything goes.
    ~CMIDISetupDialogBase() override;

    // Fired when the user begins an edit, inside the capture's bracket and
    // before the value changes.
    Core::IEventProvider& GetEditStartedEvent() { return m_editStarted; }
    Core::IEnable& GetLearner() { return *m_learner; }
    AppEngine::CSkinModel& GetModel() { return m_model; }
    // The table while the window exists, else null.
    const Layout::CTableLayoutCell* GetTable() const { return m_table; }
    // The widget bound to the named object while the window exists, else null.
    GUI::IWidgetBase* FindWidget(const std::string& object) const;

    // Creates the window hidden, owned by the owner, when there is none;
    // then brings it to the front at the screen point and shows it.
    void ShowAt(wl::HWND owner, const Core::C2DPoint& screen);

    bool CreateNativeWindow(wl::HWND parent) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // Builds the content; false without a content widget.
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

protected:
    // Registers the "learn" object over the learner.
    CMIDISetupDialogBase(std::unique_ptr<Core::IEnable> learner, Core::ICapture* capture,
                         CMIDILearnExclusion* exclusion);

    virtual std::string MakeTitle() const = 0;
    // Adds the header row, then the widget row, with the helpers below.
    virtual void AddRows() = 0;

    // Registers a boolean or integer object of the given range over the
    // getter and setter of a setting, following the setting's event.
    template <class Setting, class G, class S>
    void AddValue(const char* name, Setting* setting, G (Setting::*getter)() const,
                  void (Setting::*setter)(S), int type, double min, double max, double defaultValue)
    {
        AddValue(name, setting, getter, setter,
                 DataModel::Objects::CParamInfo(type, min, max, defaultValue, name));
    }
    // The same with a description of the caller's.
    template <class Setting, class G, class S>
    void AddValue(const char* name, Setting* setting, G (Setting::*getter)() const,
                  void (Setting::*setter)(S), const DataModel::Objects::IConstParamInfo& info)
    {
        using Wrapper = DataModel::TCaptureValueWrapper<Setting, DataModel::Objects::IConstParamInfo,
                                                        DataModel::Objects::CParamInfo, G, S>;
        Register(name, new Wrapper(setting, getter, setter, &setting->GetChangedEvent(), nullptr, info));
    }
    void Register(const char* name, DataModel::ICaptureParam* object);

    void NextRow();
    // A header cell: the top label in bold over the bottom one.
    void AddHeader(const char* top, const char* bottom, bool bottomBold);
    void AddEmptyCells(int count);
    // Each adds an empty cell when the model lacks the object.
    void AddCheckBox(const char* name, const char* caption, const Core::C2DSize& size);
    void AddEditBox(const char* name, const Core::C2DSize& size);
    void AddDropDownList(const char* name, const std::vector<const char*>& items, const Core::C2DSize& size);
    void AddTextControl(const char* name, const char* textTemplate, const Core::C2DSize& size);

private:
    struct CWatched
    {
        Core::IEventProvider* begin;
        Core::IEventProvider* end;
    };

    void AddCell(Layout::ILayoutCell* cell);
    void AddNative(const char* name, GUI::IWidget* widget, Core::IEventProvider& begin,
                   Core::IEventProvider& end);
    void Watch(Core::IEventProvider& begin, Core::IEventProvider& end);
    // The capture's bracket around a widget's gesture.
    void BeginCapture();
    void EndCapture();
    void TearDown();

    std::unique_ptr<Core::IEnable> m_learner;
    CMIDILearnExclusion* m_exclusion;
    Core::ICapture* m_capture;
    AppEngine::CSkinModel m_model;
    GUI::LightWidgets::CGraphicsLightWidget m_root;
    GUI::CLightWidgetAdapter m_adapter;
    // The layout of the content, the table inside it, while the window exists.
    std::unique_ptr<Layout::ILayoutCell> m_layout;
    Layout::CTableLayoutCell* m_table = nullptr;
    std::unique_ptr<Graphics::IFont> m_font;
    std::unique_ptr<Graphics::IFont> m_boldFont;
    std::unique_ptr<GUI::CCursor> m_sizeCursor;
    std::vector<std::unique_ptr<GUI::IWidgetBase>> m_children;
    std::vector<std::pair<std::string, GUI::IWidgetBase*>> m_bound;
    std::vector<CWatched> m_watched;
    // Gestures begun by the widgets and not yet ended.
    int m_openGestures = 0;
    Core::CEventProvider m_editStarted;
    Core::TCommand<CMIDISetupDialogBase> m_beginCapture{this, &CMIDISetupDialogBase::BeginCapture};
    Core::TCommand<CMIDISetupDialogBase> m_endCapture{this, &CMIDISetupDialogBase::EndCapture};
    Core::TCommand<Core::CEventProvider> m_editStartedCommand{&m_editStarted, &Core::CEventProvider::Notify};
};
} // namespace Orvik::Audio::Plugin
