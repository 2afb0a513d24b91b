/*
 * Republishes a widget's filtered key events as plain notifications plus a stored key and text.
 * The filter is built before the listener is connected, because it is passed along when the
 * widget's event is fetched; the destructor fetches the event with the same filter to disconnect.
 * The widget must therefore outlive this object.
 */
#include "skin/ui/CWidgetKeyEventsWrapper.h"

#include "skin/ui/Vocabularies.h"

#include "gui/IWidgetBase.h"

#include <cstring>

namespace Orvik::AppEngine
{
namespace
{
// The word occurs in the text between separators or the text's ends.
bool ContainsWord(const char* word, const std::string& text, char separator)
{
    const std::size_t length = std::strlen(word);
    // An empty word would otherwise match an empty list, or the gap between two separators.
    if (length == 0 || text.size() < length)
        return false;
    // For "F1" in "F10;F1" the hit at 0 fails because "0" follows it; the hit at 4 has ";" before
    // it and the text's end after it, so it counts.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    {
        const bool startOk = at == 0 || text[at - 1] == separator;
        const bool endOk = at + length == text.size() || text[at + length] == separator;
        if (startOk && endOk)
            return true;
    }
    return false;
}
} // namespace

bool CWidgetKeyEventsWrapper::CKeysFilter::Accept(const GUI::IKeyEvent& event)
{
    return m_list == "all" || ContainsWord(GetKeyName(event), m_list, ';');
}

const char* CWidgetKeyEventsWrapper::CKeysFilter::GetKeyName(const GUI::IKeyEvent& event)
{
    if (event.GetKey() == GUI::Keys::kNone)
    {
        // The result points into this filter and is overwritten by the next typed character.
        m_name[0] = event.GetChar();
        m_name[1] = '\0';
        return m_name;
    }
    return GetNamedKeyName(event.GetKey());
}

CWidgetKeyEventsWrapper::CWidgetKeyEventsWrapper(GUI::IWidgetBase* widget, const char* handledKeys,
                                                 bool released)
    : m_listener(this, &CWidgetKeyEventsWrapper::OnKey), m_widget(widget), m_released(released)
{
    // A null list becomes an empty one, which lets no key through.
    const std::string list = handledKeys != nullptr ? handledKeys : "";
    if (list != "all")
        m_filter = std::make_unique<CKeysFilter>(list);
    WidgetEvent().Connect(&m_listener);
}

CWidgetKeyEventsWrapper::~CWidgetKeyEventsWrapper()
{
    WidgetEvent().RemoveAllOf(&m_listener);
}

Core::TIArgEventProvider<const GUI::IKeyEvent&>& CWidgetKeyEventsWrapper::WidgetEvent()
{
    return m_released ? m_widget->GetKeyReleasedEvent(m_filter.get())
                      : m_widget->GetKeyPressedEvent(m_filter.get());
}

void CWidgetKeyEventsWrapper::OnKey(const GUI::IKeyEvent& event)
{
    const GUI::Keys::EVirtualKey key = event.GetKey();
    // A named key has no text, so pressing one after typing "a" empties the characters and
    // announces both changes.
    const char* typed = key == GUI::Keys::kNone ? event.GetUTF8Char() : nullptr;
    const std::string characters = typed != nullptr ? typed : "";
    const bool charactersChanged = characters != m_characters;
    const bool keyChanged = key != m_key;
    // Both values are stored before the first notification, so a listener to either one reads a
    // matching pair.
    m_key = key;
    m_characters = characters;
    if (keyChanged)
        m_keyChanged.Notify();
    if (charactersChanged)
        m_charactersChanged.Notify();
    // A repeat count of 3 raises three events, and 0 raises none, though the changes above are
    // still announced.
    for (unsigned repeat = event.GetRepeatCount(); repeat > 0; --repeat)
        m_keyEvent.Notify();
}
} // namespace Orvik::AppEngine
