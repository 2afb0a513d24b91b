/*
 * Computes the linear gain of a filter cascade as a running product, and moves the cascade to and
 * from a data stream. Storage is nested: the section count and the sections form one sub-object,
 * handled by two small local adapters that work on the cascade through its public section methods.
 * The flag and settings of the first-order stage follow as entries of their own. Reading fills a
 * copy that replaces the cascade at the end, while a refused section count ends the read before
 * that. The section storage can be reserved ahead, so that later count changes stay within it.
 */
#include "filters/functions/CFilterCascadeGainResponse.h"

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <string>

namespace Orvik::Audio::DSP::Functions
{
namespace
{
constexpr const char* SectionCountName = "filterCount";

// The writer and the reader both build their names here, so stored names keep matching; index 2
// gives "filter2".
std::string SectionName(int index)
{
    return "filter" + std::to_string(index);
}

class CSectionsWriter : public virtual Serialization::ISerialize
{
public:
    explicit CSectionsWriter(const CFilterCascadeGainResponse& cascade) : m_cascade(cascade) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const int count = m_cascade.GetSectionCount();
        bool written = stream.WriteInt(SectionCountName, count);
        for (int i = 0; i < count; ++i)
        {
            // The write stands left of && so that the remaining sections are still written after
            // one has failed.
            written = stream.WriteObject(SectionName(i).c_str(), m_cascade.GetSection(i)) && written;
        }
        return written;
    }

private:
    const CFilterCascadeGainResponse& m_cascade;
};

class CSectionsReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CSectionsReader(CFilterCascadeGainResponse& cascade) : m_cascade(cascade) {}

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        int count = 0;
        // Without a stored count, a complete stream fails before any section is read; a partial
        // one goes on with the sections the cascade already has.
        if (stream.ReadInt(SectionCountName, count))
        {
            // Checked before the resize, so that a number from the stream cannot set the size of
            // the storage: 64 passes, 65 is refused.
            if (count < 0 || count > CFilterCascadeGainResponse::kMaxStoredSections)
            {
                rejected = true;
                return false;
            }
            m_cascade.SetSectionCount(count);
        }
        else if (!stream.GetFlag())
        {
            return false;
        }
        bool read = true;
        for (int i = 0; i < m_cascade.GetSectionCount(); ++i)
        {
            read = stream.ReadObject(SectionName(i).c_str(), m_cascade.GetSection(i)) && read;
        }
        return read;
    }

    // Lets the caller tell a refused count from an ordinary failed read, since both make
    // DeSerialize return false.
    bool rejected = false;

private:
    CFilterCascadeGainResponse& m_cascade;
};
} // namespace

void CFilterCascadeGainResponse::SetSampleRate(double sampleRate)
{
    const double inverse = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0;
    m_oddStage.SetInvSampleRate(inverse);
    for (int i = 0; i < m_sections.GetCount(); ++i)
    {
        m_sections.GetData()[i].SetInvSampleRate(inverse);
    }
}

void CFilterCascadeGainResponse::SetSectionCount(int count)
{
    const int previous = m_sections.GetCount();
    m_sections.SetSize(count, false);
    // Storage may still hold sections from an earlier, larger count, so each added slot is reset.
    // Going from 2 to 4 resets slots 2 and 3; shrinking runs no pass.
    for (int i = previous; i < count; ++i)
    {
        m_sections.GetData()[i] = CBiquadGain();
    }
}

void CFilterCascadeGainResponse::ReserveSections(int count)
{
    const int kept = m_sections.GetCount();
    if (count > m_sections.GetCapacity())
    {
        // Growing and then shrinking back leaves the count as it was and only the storage larger.
        m_sections.SetSize(count, false);
        m_sections.SetSize(kept, false);
    }
}

double CFilterCascadeGainResponse::Evaluate(double frequency) const
{
    double gain = m_useOddStage ? m_oddStage.Evaluate(frequency) : 1.0;
    for (int i = 0; i < m_sections.GetCount(); ++i)
    {
        gain *= m_sections.GetData()[i].Evaluate(frequency);
    }
    return gain;
}

const char* CFilterCascadeGainResponse::GetTypeId() const
{
    return Runtime::TTypeIdentity<CFilterCascadeGainResponse>::Id;
}

bool CFilterCascadeGainResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteObject("biquads", CSectionsWriter(*this));
    written = stream.WriteBool("useOddStage", m_useOddStage) && written;
    return stream.WriteObject("oddFilter", m_oddStage) && written;
}

bool CFilterCascadeGainResponse::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Read into a copy so that a rejected section count changes nothing.
    CFilterCascadeGainResponse staged(*this);
    CSectionsReader sections(staged);
    bool read = stream.ReadObject("biquads", sections);
    if (sections.rejected)
    {
        return false;
    }
    // An absent flag switches the stage off on a complete stream and keeps its setting on a
    // partial one.
    if (!stream.ReadBool("useOddStage", staged.m_useOddStage) && !stream.GetFlag())
    {
        staged.m_useOddStage = false;
        read = false;
    }
    read = stream.ReadObject("oddFilter", staged.m_oddStage) && read;
    *this = staged;
    // A partial stream succeeds even when entries were absent. On a complete stream a failed entry
    // gives false, although the values staged so far have been taken over.
    return read || stream.GetFlag();
}
} // namespace Orvik::Audio::DSP::Functions
