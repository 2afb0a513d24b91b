#pragma once

#include <memory>

namespace Orvik::DataModel
{
class CDynamicObjectBuilder;
}

namespace Orvik::Runtime
{
class CDynamicObject;
class IDynamicObject;
} // namespace Orvik::Runtime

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

    // A dictionary entry answering as the companion's dynamic object; the
    // companion must outlive it.
    Runtime::IDynamicObject* NewEntry();

protected:
    // The builder (borrowed) makes the dynamic object over the subclass's
    // objects.
    explicit CLazyCompanion(const DataModel::CDynamicObjectBuilder* builder);

    const DataModel::CDynamicObjectBuilder& GetBuilder() const { return *m_builder; }
    // Makes the companion's objects and their dynamic object, whose views are
    // borrowed from them.
    virtual Runtime::CDynamicObject* Build() const = 0;

private:
    class CEntry;

    // The dynamic object, built now if it was not yet.
    Runtime::CDynamicObject& GetObject() const;

    const DataModel::CDynamicObjectBuilder* m_builder;
    mutable std::unique_ptr<Runtime::CDynamicObject> m_object;
};
} // namespace Orvik::AppEngine
