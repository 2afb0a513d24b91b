/*
 * Turns an interface request on the entry into a request on a dynamic object built at that moment
 * and then kept.
 */
#include "skin/parser/skinmodel/CLazyCompanion.h"

#include "foundation/runtime/CDynamicObject.h"

namespace Orvik::AppEngine
{
const void* CLazyCompanion::CEntry::GetInterface(const char* typeId) const
{
    return static_cast<const Runtime::CDynamicObject&>(m_companion.GetObject()).GetInterface(typeId);
}

void* CLazyCompanion::CEntry::GetInterface(const char* typeId)
{
    return m_companion.GetObject().GetInterface(typeId);
}

CLazyCompanion::CLazyCompanion(const DataModel::CDynamicObjectBuilder* builder) : m_builder(builder) {}

CLazyCompanion::~CLazyCompanion() = default;

// The object is stored only after Build returns, so a Build that queried its own entry would
// recurse without end.
Runtime::CDynamicObject& CLazyCompanion::GetObject() const
{
    if (m_object == nullptr)
    {
        m_object.reset(Build());
    }
    return *m_object;
}
} // namespace Orvik::AppEngine
