#pragma once

#include "filters/functions/CBiquadGain.h"
#include "filters/functions/CMonoQuadGain.h"

#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP::Functions
{
// The linear magnitude of a cascade of second-order sections and, when
// enabled, one first-order stage: the product of their gains (1 for an empty
// cascade without the stage).
class CFilterCascadeGainResponse : public virtual Math::IFunction
{
public:
    using Sections = Core::TDynamicVector<CBiquadGain, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // The most sections a stored cascade may hold.
    static constexpr int kMaxStoredSections = 64;

    CFilterCascadeGainResponse() = default;
    CFilterCascadeGainResponse(const CFilterCascadeGainResponse& other) = default;
    CFilterCascadeGainResponse& operator=(const CFilterCascadeGainResponse& other) = default;

    // Every section and the first-order stage get 1 / rate (0 for a rate of 0).
    void SetSampleRate(double sampleRate);
    // Kept sections stay; new ones pass the signal. Allocates only beyond
    // the storage reserved.
    void SetSectionCount(int count);
    // Storage for count sections, so that section counts up to it allocate
    // nothing (on the audio thread).
    void ReserveSections(int count);
    int GetSectionCount() const { return m_sections.GetCount(); }
    CBiquadGain& GetSection(int index) { return m_sections.GetData()[index]; }
    const CBiquadGain& GetSection(int index) const { return m_sections.GetData()[index]; }
    void SetUseOddStage(bool use) { m_useOddStage = use; }
    bool GetUseOddStage() const { return m_useOddStage; }
    CMonoQuadGain& GetOddStage() { return m_oddStage; }
    const CMonoQuadGain& GetOddStage() const { return m_oddStage; }

    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override { return new CFilterCascadeGainResponse(*this); }
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A stored section count below 0 or above kMaxStoredSections fails the
    // read and leaves the cascade as it was.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    Sections m_sections;
    bool m_useOddStage = false;
    CMonoQuadGain m_oddStage;
};
} // namespace Orvik::Audio::DSP::Functions

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::Functions::CFilterCascadeGainResponse>
{
    static constexpr const char* Id = "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}";
};
} // namespace Orvik::Runtime
