#pragma once

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/TCommand.h"

#include <vector>

namespace Orvik::Audio::Plugin
{
// The master control of a column: every later change of the source is
// written into each target; adding targets writes nothing, so building a
// page leaves its rows as they are. Source and targets outlive the link.
class CColumnLink
{
public:
    explicit CColumnLink(DataModel::ICaptureParam& source);
    CColumnLink(const CColumnLink&) = delete;
    CColumnLink& operator=(const CColumnLink&) = delete;
    ~CColumnLink();

    void AddTarget(DataModel::ICaptureParam& target) { m_targets.push_back(&target); }
    DataModel::ICaptureParam& GetSource() { return m_source; }

private:
    void OnSourceChanged();

    DataModel::ICaptureParam& m_source;
    std::vector<DataModel::ICaptureParam*> m_targets;
    Core::TCommand<CColumnLink> m_listener;
};
} // namespace Orvik::Audio::Plugin
