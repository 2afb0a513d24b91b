#pragma once

#include "graphics/opengl/C3DCompositeObject.h"
#include "graphics/opengl/CGUI3DObjectViewer.h"

#include <vector>

namespace Orvik::AppEngine
{
// The 3D view of a VIEW_3D element. While the skin's parser is inside the
// element it also keeps where the object elements go: a stack with one
// entry per open element (the view's root first), and the object closed
// last at the current level, before which the next sibling is inserted.
// So the children of one container are held in reverse document order.
class CSkin3DViewer : public GUI::OpenGL::CGUI3DObjectViewer
{
public:
    enum class EEntry
    {
        kContainer,
        // An object element that built nothing: its end pops only this.
        kRefusedObject,
        // A VIEW_3D inside this one: its end pops this and the graphics state.
        kRefusedView,
    };
    struct CEntry
    {
        EEntry kind;
        GUI::OpenGL::I3DObject* object;
    };

    CSkin3DViewer() : CGUI3DObjectViewer(new GUI::OpenGL::C3DCompositeObject())
    {
        m_entries.push_back({EEntry::kContainer, &GetRoot()});
    }

    // The innermost open container; the root when no object is open.
    GUI::OpenGL::I3DObject& GetCurrentContainer() const
    {
        for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        {
            if (entry->kind == EEntry::kContainer)
                return *entry->object;
        }
        return *m_entries.front().object;
    }
    // Inserts the object into the current container before the sibling
    // closed last and opens it.
    void OpenObject(GUI::OpenGL::I3DObject* object)
    {
        GetCurrentContainer().AddObject(object, m_current);
        m_entries.push_back({EEntry::kContainer, object});
        m_current = nullptr;
    }
    void PushRefused(EEntry kind) { m_entries.push_back({kind, nullptr}); }
    // The entry of the element that ends; an object closed becomes the
    // sibling the next one goes before. The root entry stays.
    EEntry CloseElement()
    {
        if (m_entries.size() < 2)
            return EEntry::kContainer;
        const CEntry entry = m_entries.back();
        m_entries.pop_back();
        if (entry.kind == EEntry::kContainer)
            m_current = entry.object;
        return entry.kind;
    }
    // True while only the root entry is open: the next end is the view's own.
    bool IsAtRoot() const { return m_entries.size() == 1; }

private:
    std::vector<CEntry> m_entries;
    GUI::OpenGL::I3DObject* m_current = nullptr;
};
} // namespace Orvik::AppEngine
