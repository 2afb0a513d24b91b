#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TIArgEventProvider.h"
#include "gui/IKeyEvent.h"
#include "gui/IKeyEventFilter.h"

#include <memory>
#include <string>

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
// The key presses or releases of a widget as a skin sees them: the key and
// the typed characters of the last one, and an event per repetition. Only the
// keys named in the "handled_keys" list reach it ("all": every key).
class CWidgetKeyEventsWrapper
{
public:
    // Accepts the keys whose name is a ";"-separated word of the list.
    class CKeysFilter : public virtual GUI::IKeyEventFilter
    {
    public:
        explicit CKeysFilter(std::string list) : m_list(std::move(list)) {}
        bool Accept(const GUI::IKeyEvent& event) override;
        // A typed character's byte, a named key's name, else "".
        const char* GetKeyName(const GUI::IKeyEvent& event);

    private:
        std::string m_list;
        char m_name[2] = {};
    };

    CWidgetKeyEventsWrapper(const CWidgetKeyEventsWrapper&) = delete;
    CWidgetKeyEventsWrapper& operator=(const CWidgetKeyEventsWrapper&) = delete;
    ~CWidgetKeyEventsWrapper();

    double GetKey() const { return static_cast<double>(m_key); }
    const char* GetCharacters() const { return m_characters.c_str(); }
    Core::CEventProvider& GetKeyEvent() { return m_keyEvent; }
    Core::CEventProvider& GetKeyChangedEvent() { return m_keyChanged; }
    Core::CEventProvider& GetCharactersChangedEvent() { return m_charactersChanged; }

protected:
    // Listens to the widget's releases with released set, else its presses.
    CWidgetKeyEventsWrapper(GUI::IWidgetBase* widget, const char* handledKeys, bool released);

private:
    void OnKey(const GUI::IKeyEvent& event);
    Core::TIArgEventProvider<const GUI::IKeyEvent&>& WidgetEvent();

    Core::CEventProvider m_keyEvent;
    Core::CEventProvider m_keyChanged;
    Core::CEventProvider m_charactersChanged;
    Core::TArgCommand<CWidgetKeyEventsWrapper, const GUI::IKeyEvent&> m_listener;
    std::string m_characters;
    GUI::Keys::EVirtualKey m_key = GUI::Keys::kOther;
    GUI::IWidgetBase* m_widget;
    bool m_released;
    std::unique_ptr<CKeysFilter> m_filter;
};

class CWidgetKeyDownEventsWrapper : public CWidgetKeyEventsWrapper
{
public:
    CWidgetKeyDownEventsWrapper(GUI::IWidgetBase* widget, const char* handledKeys)
        : CWidgetKeyEventsWrapper(widget, handledKeys, false)
    {
    }
};

class CWidgetKeyUpEventsWrapper : public CWidgetKeyEventsWrapper
{
public:
    CWidgetKeyUpEventsWrapper(GUI::IWidgetBase* widget, const char* handledKeys)
        : CWidgetKeyEventsWrapper(widget, handledKeys, true)
    {
    }
};
} // namespace Orvik::AppEngine
