#pragma once

#include "foundation/runtime/IDynamicObject.h"

#include <cstring>

namespace Orvik::AppEngine
{
// A dictionary entry offering one view under a type id that outlives it, as a
// dynamic object holding that view alone would: the event and description
// companions of a skin model, made by the thousand, need no more. Deletes an
// owned view with itself.
template <class I> class TSingleViewEntry final : public Runtime::IDynamicObject
{
public:
    TSingleViewEntry(I* view, bool owned, const char* staticTypeId)
        : m_view(view), m_typeId(staticTypeId), m_owned(owned)
    {
    }
    TSingleViewEntry(const TSingleViewEntry&) = delete;
    TSingleViewEntry& operator=(const TSingleViewEntry&) = delete;
    ~TSingleViewEntry() override
    {
        if (m_owned)
        {
            delete m_view;
        }
    }

    const void* GetInterface(const char* typeId) const override { return Matches(typeId) ? m_view : nullptr; }
    void* GetInterface(const char* typeId) override
    {
        return Matches(typeId) ? const_cast<void*>(static_cast<const void*>(m_view)) : nullptr;
    }

private:
    bool Matches(const char* typeId) const
    {
        return typeId != nullptr && (typeId == m_typeId || std::strcmp(typeId, m_typeId) == 0);
    }

    I* m_view;
    const char* m_typeId;
    bool m_owned;
};
} // namespace Orvik::AppEngine
