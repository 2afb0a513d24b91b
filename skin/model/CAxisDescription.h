#pragma once

#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/TCommand.h"

#include <functional>

namespace Orvik::AppEngine
{
// The writable description of one axis of a curve or surface, whose own axis
// descriptions can only be replaced as a whole: the element reads its
// attributes (and companions attach themselves) here, and every change is
// copied onto the axis. Owned by the model, so that it outlives the
// companions that hold on to it until the model disconnects them.
class CAxisDescription
{
public:
    using Apply = std::function<void(const DataModel::Objects::IConstParamInfo&)>;

    CAxisDescription(const DataModel::Objects::IConstParamInfo& axis, Apply apply)
        : m_info(axis), m_apply(std::move(apply)), m_listener(this, &CAxisDescription::OnChanged)
    {
        m_info.GetEventProvider().Connect(&m_listener);
    }
    CAxisDescription(const CAxisDescription&) = delete;
    CAxisDescription& operator=(const CAxisDescription&) = delete;
    ~CAxisDescription() { m_info.GetEventProvider().RemoveAllOf(&m_listener); }

    DataModel::Objects::CParamInfo& GetInfo() { return m_info; }
    void OnChanged() { m_apply(m_info); }

private:
    DataModel::Objects::CParamInfo m_info;
    Apply m_apply;
    Core::TCommand<CAxisDescription> m_listener;
};
} // namespace Orvik::AppEngine
