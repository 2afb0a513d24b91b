#include "skin/parser/skinmodel/CLazyCompanion.h"

#include "foundation/runtime/CDynamicObject.h"

namespace Orvik::AppEngine
{
class CLazyCompanion::CEntry final : public Runtime::IDynamicObject
{
public:
    explicit CEntry(const CLazyCompanion& companion) : m_companion(companion) {}

    const void* GetInterface(const char* typeId) const override
    {
        return static_cast<const Runtime::CDynamicObject&>(m_companion.GetObject()).GetInterface(typeId);
    }
    void* GetInterface(const char* typeId) override { return m_companion.GetObject().GetInterface(typeId); }

private:
    const CLazyCompanion& m_companion;
};

CLazyCompanion::CLazyCompanion(const DataModel::CDynamicObjectBuilder* builder) : m_builder(builder) {}

CLazyCompanion::~CLazyCompanion() = default;

Runtime::IDynamicObject* CLazyCompanion::NewEntry()
{
    return new CEntry(*this);
}

Runtime::CDynamicObject& CLazyCompanion::GetObject() const
{
    if (m_object == nullptr)
    {
        m_object.reset(Build());
    }
    return *m_object;
}
} // namespace Orvik::AppEngine
