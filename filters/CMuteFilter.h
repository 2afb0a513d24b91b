#pragma once

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CProcessInfo.h"

namespace Orvik::Audio::DSP::Filters
{
// Silences its outputs without reading its inputs. Bypassing it lets the
// signal pass, so a slot's "Mute" switches it on.
class CMuteFilter : public CBaseCoreDSPFilter
{
public:
    // Works on 1 to channels channels.
    explicit CMuteFilter(int channels);
    CMuteFilter(const CMuteFilter& other) = default;
    CMuteFilter& operator=(const CMuteFilter&) = delete;

    IFilter* Clone() const override { return new CMuteFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    void ProcessBlock(const ProcessContext& context) override;

private:
    CProcessInfo m_processInfo;
};
} // namespace Orvik::Audio::DSP::Filters
