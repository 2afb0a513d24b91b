#include "filters/convolution/TwoStageFFTConvolver.h"

#include "filters/convolution/CRealTimeScope.h"
#include "filters/fftconvolver/SpectrumArithmetic.h"

#include <algorithm>
#include <bit>

namespace fftconvolver
{
TwoStageFFTConvolver::~TwoStageFFTConvolver()
{
    Orvik::Audio::DSP::Filters::CRealTimeScope::CheckDestruction();
    Reset();
}

void TwoStageFFTConvolver::Reset()
{
    WaitForBackgroundProcessing();
    m_headBlockSize = 0;
    m_tailBlockSize = 0;
    m_headConvolver.Reset();
    m_tailConvolver0.Reset();
    m_tailConvolver.Reset();
    m_tailOutput0.Clear();
    m_tailPrecalculated0.Clear();
    m_inputCopy.Clear();
    m_tailOutput.Clear();
    m_tailPrecalculated.Clear();
    m_tailInput.Clear();
    m_backgroundProcessingInput.Clear();
    m_tailInputFill = 0;
    m_precalculatedPos = 0;
    m_irLength = 0;
}

bool TwoStageFFTConvolver::Init(std::size_t headBlockSize, std::size_t tailBlockSize, const float* ir,
                                std::size_t irLength, std::size_t irStride)
{
    Reset();
    if (headBlockSize == 0 || tailBlockSize == 0)
    {
        return false;
    }
    if (irLength == 0)
    {
        return true;
    }

    m_irLength = irLength;
    m_headBlockSize = std::bit_ceil(std::min(headBlockSize, tailBlockSize));
    m_tailBlockSize = std::bit_ceil(std::max(headBlockSize, tailBlockSize));
    const std::size_t tail = m_tailBlockSize;

    m_headConvolver.Init(m_headBlockSize, ir, std::min(tail, irLength), irStride);
    if (irLength > tail)
    {
        m_tailConvolver0.Init(m_headBlockSize, ir + tail * irStride, std::min(tail, irLength - tail),
                              irStride);
        m_tailOutput0.Resize(tail);
        m_tailPrecalculated0.Resize(tail);
    }
    if (irLength > 2 * tail)
    {
        m_tailConvolver.Init(tail, ir + 2 * tail * irStride, irLength - 2 * tail, irStride);
        m_tailOutput.Resize(tail);
        m_tailPrecalculated.Resize(tail);
        m_backgroundProcessingInput.Resize(tail);
    }
    if (m_tailPrecalculated0.Size() > 0 || m_tailPrecalculated.Size() > 0)
    {
        m_tailInput.Resize(tail);
        m_inputCopy.Resize(std::min(headBlockSize, tailBlockSize));
    }
    m_tailInputFill = 0;
    m_precalculatedPos = 0;
    return true;
}

void TwoStageFFTConvolver::InitFrom(const TwoStageFFTConvolver& other)
{
    if (&other == this)
    {
        return;
    }
    Reset();
    m_irLength = other.m_irLength;
    m_headBlockSize = other.m_headBlockSize;
    m_tailBlockSize = other.m_tailBlockSize;
    m_headConvolver.InitFrom(other.m_headConvolver);
    m_tailConvolver0.InitFrom(other.m_tailConvolver0);
    m_tailConvolver.InitFrom(other.m_tailConvolver);
    m_tailOutput0.CopyFrom(other.m_tailOutput0);
    m_tailPrecalculated0.CopyFrom(other.m_tailPrecalculated0);
    m_tailOutput.CopyFrom(other.m_tailOutput);
    m_tailPrecalculated.CopyFrom(other.m_tailPrecalculated);
    m_tailInput.CopyFrom(other.m_tailInput);
    m_backgroundProcessingInput.CopyFrom(other.m_backgroundProcessingInput);
    m_tailInputFill = other.m_tailInputFill;
    m_precalculatedPos = other.m_precalculatedPos;
    if (HasTail())
    {
        m_inputCopy.Resize(m_headBlockSize);
    }
}

void TwoStageFFTConvolver::ClearState()
{
    WaitForBackgroundProcessing();
    m_headConvolver.ClearState();
    m_tailConvolver0.ClearState();
    m_tailConvolver.ClearState();
    m_tailOutput0.SetZero();
    m_tailPrecalculated0.SetZero();
    m_tailOutput.SetZero();
    m_tailPrecalculated.SetZero();
    m_tailInput.SetZero();
    m_backgroundProcessingInput.SetZero();
    m_tailInputFill = 0;
    m_precalculatedPos = 0;
}

void TwoStageFFTConvolver::Process(const float* input, float* output, std::size_t length)
{
    if (!HasTail())
    {
        m_headConvolver.Process(input, output, length);
        return;
    }
    for (std::size_t done = 0; done < length;)
    {
        const std::size_t piece = std::min(length - done, m_inputCopy.Size());
        ProcessChunk(input + done, output + done, piece);
        done += piece;
    }
}

void TwoStageFFTConvolver::ProcessChunk(const float* input, float* output, std::size_t length)
{
    std::copy_n(input, length, m_inputCopy.Data());
    m_headConvolver.Process(input, output, length);

    const std::size_t head = m_headBlockSize;
    const std::size_t tail = m_tailBlockSize;
    for (std::size_t processed = 0; processed < length;)
    {
        const std::size_t processing = std::min(length - processed, head - m_tailInputFill % head);

        if (m_tailPrecalculated0.Size() > 0)
        {
            Sum(output + processed, output + processed, m_tailPrecalculated0.Data() + m_precalculatedPos,
                processing);
        }
        if (m_tailPrecalculated.Size() > 0)
        {
            Sum(output + processed, output + processed, m_tailPrecalculated.Data() + m_precalculatedPos,
                processing);
        }
        m_precalculatedPos += processing;

        std::copy_n(m_inputCopy.Data() + processed, processing, m_tailInput.Data() + m_tailInputFill);
        m_tailInputFill += processing;

        // First tail stage: one head block at a time, heard one tail block later.
        if (m_tailPrecalculated0.Size() > 0 && m_tailInputFill % head == 0)
        {
            const std::size_t blockOffset = m_tailInputFill - head;
            m_tailConvolver0.Process(m_tailInput.Data() + blockOffset, m_tailOutput0.Data() + blockOffset,
                                     head);
            if (m_tailInputFill == tail)
            {
                m_tailOutput0.Swap(m_tailPrecalculated0);
            }
        }

        // Second tail stage: one tail block at a time, heard two tail blocks later.
        if (m_tailPrecalculated.Size() > 0 && m_tailInputFill == tail &&
            m_backgroundProcessingInput.Size() == tail && m_tailOutput.Size() == tail)
        {
            WaitForBackgroundProcessing();
            m_tailOutput.Swap(m_tailPrecalculated);
            std::copy_n(m_tailInput.Data(), tail, m_backgroundProcessingInput.Data());
            StartBackgroundProcessing();
        }

        if (m_tailInputFill == tail)
        {
            m_tailInputFill = 0;
            m_precalculatedPos = 0;
        }
        processed += processing;
    }
}

void TwoStageFFTConvolver::DoBackgroundProcessing()
{
    m_tailConvolver.Process(m_backgroundProcessingInput.Data(), m_tailOutput.Data(), m_tailBlockSize);
}

void TwoStageFFTConvolver::StartBackgroundProcessing()
{
    DoBackgroundProcessing();
}

void TwoStageFFTConvolver::WaitForBackgroundProcessing() {}
} // namespace fftconvolver
