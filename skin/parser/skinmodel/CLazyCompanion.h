#pragma once

#include "foundation/runtime/IDynamicObject.h"

#include <memory>

namespace Orvik::DataModel
{
class CDynamicObjectBuilder;
}

namespace Orvik::Runtime
{
class CDynamicObject;
}

namespace Orvik::AppEngine
{
// A companion of a skin model built on first demand, as most of the thousands
// a model makes are never read: its dictionary entry answers as the
// companion's dynamic object, which a subclass builds, with the objects it
// keeps, when the entry is first asked for. Those objects hold nothing but
// what they were made with and meet the outside only through the entry, so a
// late build shows what an early one would. They stay with the companion
// when the entry is removed, so pointers handed out stay valid. Used by one
// thread at a time, as the model is.
class CLazyCompanion
{
public:
    CLazyCompanion(const CLazyCompanion&) = delete;
    CLazyCompanion& operator=(const CLazyCompanion&) = delete;
    virtual ~CLazyCompanion();

    // The dictionary entry, part of the companion: it answers as the
    // companion's dynamic object. Entered without ownership, as the model
    // deletes its companions only after emptying its dictionaries.
    Runtime::IDynamicObject* GetEntry() { return &m_entry; }

protected:
    // The builder (borrowed) makes the dynamic object over the subclass's
    // objects.
    explicit CLazyCompanion(const DataModel::CDynamicObjectBuilder* builder);

    const DataModel::CDynamicObjectBuilder& GetBuilder() const { return *m_builder; }
    // Makes the companion's objects and their dynamic object, whose views are
    // borrowed from them.
    virtual Runtime::CDynamicObject* Build() const = 0;

private:
    class CEntry final : public Runtime::IDynamicObject
    {
    public:
        explicit CEntry(const CLazyCompanion& companion) : m_companion(companion) {}

        const void* GetInterface(const char* typeId) const override;
        void* GetInterface(const char* typeId) override;

    private:
        const CLazyCompanion& m_companion;
    };

    // The dynamic object, built now if it was not yet.
    Runtime::CDynamicObject& GetObject() const;

    const DataModel::CDynamicObjectBuilder* m_builder;
    mutable std::unique_ptr<Runtime::CDynamicObject> m_object;
    CEntry m_entry{*this};
};
} // namespace Orvik::AppEngine
