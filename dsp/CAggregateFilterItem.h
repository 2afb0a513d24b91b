#pragma once

#include "dsp/CFilterBypassManager.h"
#include "dsp/CFilterParamMapper.h"
#include "dsp/CFilterProperties.h"
#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/IFilter.h"

#include "foundation/core/TOwnership.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::DSP
{
// One member of an aggregate: it derives the member's input values from the
// aggregate's (each member parameter follows an aggregate parameter through
// a linear map or keeps a constant), switches the member on and off from one
// aggregate parameter through a bypass manager of its own, and runs the
// member for a block. Used by the thread that drives the aggregate only.
class CAggregateFilterItem
{
public:
    // Decides from the enable parameter's value whether the member is on.
    using EnablePredicate = bool (*)(double);

    CAggregateFilterItem() = default;
    // An equal item that owns a clone of the other's member and a copy of
    // its bypass manager.
    CAggregateFilterItem(const CAggregateFilterItem& other);
    CAggregateFilterItem& operator=(const CAggregateFilterItem&) = delete;

    // Binds the member: every member parameter keeps its default, no string
    // or custom property is fed, and the defaults are taken from the member.
    void SetFilter(IFilter* filter, bool owned);
    IFilter* GetFilter() const { return m_filter.Get(); }

    // Switches the member, then writes its input values into target; true
    // when a target flag is set. Unmapped values are flagged only while
    // sendAll is set, which every split clears.
    bool SplitInputProperties(const IConstFilterProperties& source, CFilterProperties& target);
    // The member's block changes: both snapshots split, the parameter rows
    // scaled (offsets do not apply to increments), no object-kind rows.
    // True when the member has something to apply.
    bool SplitVariations(const IConstFilterPropertiesVariations& source, CFilterPropertiesVariations& target);

    void ProcessItem(const ProcessContext& context);
    // False without a member.
    bool ProcessItemSilence(const ProcessContext& context);

    int enableParamIndex = -1;
    std::unique_ptr<CFilterBypassManager> bypassManager;
    std::vector<CFilterParamMapper> paramMappers;
    std::vector<int> customPropertyMap;
    std::vector<int> stringMap;
    bool sendAll = true;
    EnablePredicate enablePredicate = nullptr;
    CFilterProperties defaults;

private:
    void Switch(const IConstFilterProperties& source);

    Core::TOwnership<IFilter> m_filter;
};
} // namespace Orvik::Audio::DSP
