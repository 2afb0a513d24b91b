#pragma once

#include "skin/parser/skinmodel/TLazyDynamicObject.h"

#include <utility>

namespace Orvik::AppEngine
{
// A value companion of a skin model: the value wrapper W and its dictionary
// entry in one object, as a model makes thousands of them. The entry answers
// as the wrapper's dynamic object, made on first demand. Entered without
// ownership: the model deletes its companions only after emptying its
// dictionaries, so pointers handed out stay valid after the entry is removed.
template <class W> class TValueCompanion final : public W
{
public:
    // The builder is borrowed; the other arguments make the wrapper.
    template <class... A>
    explicit TValueCompanion(const DataModel::CDynamicObjectBuilder* builder, A&&... args)
        : W(std::forward<A>(args)...), m_entry(this, builder)
    {
    }

    Runtime::IDynamicObject* GetEntry() { return &m_entry; }

private:
    TLazyDynamicObject<W> m_entry;
};
} // namespace Orvik::AppEngine
