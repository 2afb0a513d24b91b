/*
 * Splits a long convolution into a head that runs at every call and a tail that runs once per
 * filled tail block. Process feeds pieces to ProcessChunk, which runs the head, adds the tail
 * result computed earlier and collects input for the next one. At each tail boundary buffers are
 * swapped, not copied, between the calling side and the background stage. The background stage
 * owns m_backgroundProcessingInput and m_tailOutput from its start until the wait returns, so
 * anything else that touches them must wait first.
 */
#include "filters/convolution/TwoStageFFTConvolver.h"

#include "filters/convolution/CRealTimeScope.h"
#include "filters/fftconvolver/SimdRealFFT.h"
#include "filters/fftconvolver/SpectrumArithmetic.h"

#include <algorithm>
#include <bit>

namespace fftconvolver
{
// The head runs at every call, on the audio thread, so it takes the
// single-precision vector transform; the tail stage keeps the double one.
TwoStageFFTConvolver::TwoStageFFTConvolver() : m_headConvolver(std::make_unique<audiofft::SimdRealFFT>()) {}

// Inside a destructor virtual calls reach this class's versions, so the wait in Reset does not run
// a derived override. A derived class with its own thread must wait in its own destructor.
TwoStageFFTConvolver::~TwoStageFFTConvolver()
{
    Orvik::Audio::DSP::Filters::CRealTimeScope::CheckDestruction();
    Reset();
}

void TwoStageFFTConvolver::Reset()
{
    // Must come first: a stage still running would use the buffers cleared below.
    WaitForBackgroundProcessing();
    m_headBlockSize = 0;
    m_tailBlockSize = 0;
    m_headConvolver.Reset();
    m_nested.reset();
    m_tailConvolver.Reset();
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

    // The head partitions cover the first two tail blocks: the tail stage's
    // output is heard two tail blocks late.
    const std::size_t headLength = std::min(2 * tail, irLength);
    if (tail >= kLevelRatio * m_headBlockSize)
    {
        m_nested = NewLevel();
        // With a head of 512 and a tail of 8192, the nested level gets a tail of 2048 for the
        // first 16384 samples. Its own ratio is only 4, so it nests no further and its head covers
        // 4096 samples.
        m_nested->Init(m_headBlockSize, tail / 4, ir, headLength, irStride);
    }
    else
    {
        m_headConvolver.Init(m_headBlockSize, ir, headLength, irStride);
    }
    if (irLength > 2 * tail)
    {
        // The tail starts at sample 2 * tail, matching the two blocks by which its output is late.
        // The offset is multiplied by the stride because ir may be interleaved.
        m_tailConvolver.Init(tail, ir + 2 * tail * irStride, irLength - 2 * tail, irStride);
        m_tailOutput.Resize(tail);
        m_tailPrecalculated.Resize(tail);
        m_backgroundProcessingInput.Resize(tail);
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
    if (other.m_nested)
    {
        m_nested = NewLevel();
        m_nested->InitFrom(*other.m_nested);
    }
    m_tailConvolver.InitFrom(other.m_tailConvolver);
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
    if (m_nested)
    {
        m_nested->ClearState();
    }
    m_tailConvolver.ClearState();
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
        ProcessHead(input, output, length);
        return;
    }
    for (std::size_t done = 0; done < length;)
    {
        // A piece never exceeds the copy buffer, and so never a tail block: it crosses at most one
        // tail boundary.
        const std::size_t piece = std::min(length - done, m_inputCopy.Size());
        ProcessChunk(input + done, output + done, piece);
        done += piece;
    }
}

void TwoStageFFTConvolver::ProcessChunk(const float* input, float* output, std::size_t length)
{
    // Before the head stage may overwrite the input: the samples up to the
    // next tail block boundary go straight to the tail input, the rest wait
    // in the copy.
    const std::size_t tail = m_tailBlockSize;
    // With a tail of 1024, a fill of 900 and 256 samples, 124 go directly to the tail input and
    // 132 wait in the copy.
    const std::size_t direct = std::min(length, tail - m_tailInputFill);
    std::copy_n(input, direct, m_tailInput.Data() + m_tailInputFill);
    std::copy_n(input + direct, length - direct, m_inputCopy.Data());
    ProcessHead(input, output, length);

    for (std::size_t processed = 0; processed < length;)
    {
        const std::size_t processing = std::min(length - processed, tail - m_tailInputFill);
        // Both positions advance together and return to 0 together, so the limit taken from the
        // fill also keeps this read inside its block.
        Sum(output + processed, output + processed, m_tailPrecalculated.Data() + m_precalculatedPos,
            processing);
        m_precalculatedPos += processing;
        // The first pass was already stored before the head ran. Later passes read the copy, which
        // begins at sample direct.
        if (processed > 0)
        {
            std::copy_n(m_inputCopy.Data() + processed - direct, processing,
                        m_tailInput.Data() + m_tailInputFill);
        }
        m_tailInputFill += processing;

        // The tail stage: one tail block at a time, heard two tail blocks later.
        if (m_tailInputFill == tail)
        {
            // The order matters: the wait ends the previous stage, the first swap makes its result
            // audible in the coming block, and the second hands over the input just filled. Input
            // of block k is thus started at the end of k, collected at the end of k + 1 and heard
            // in k + 2.
            WaitForBackgroundProcessing();
            m_tailOutput.Swap(m_tailPrecalculated);
            m_tailInput.Swap(m_backgroundProcessingInput);
            StartBackgroundProcessing();
            m_tailInputFill = 0;
            m_precalculatedPos = 0;
        }
        processed += processing;
    }
}

void TwoStageFFTConvolver::ProcessHead(const float* input, float* output, std::size_t length)
{
    if (m_nested)
    {
        m_nested->Process(input, output, length);
    }
    else
    {
        m_headConvolver.Process(input, output, length);
    }
}

void TwoStageFFTConvolver::DoBackgroundProcessing()
{
    Orvik::Audio::DSP::Filters::CRealTimeScope::CheckTailStage();
    m_tailConvolver.Process(m_backgroundProcessingInput.Data(), m_tailOutput.Data(), m_tailBlockSize);
}

std::unique_ptr<TwoStageFFTConvolver> TwoStageFFTConvolver::NewLevel() const
{
    return std::make_unique<TwoStageFFTConvolver>();
}

void TwoStageFFTConvolver::StartBackgroundProcessing()
{
    DoBackgroundProcessing();
}

// Nothing to wait for: the default start returns only after the stage is done. An override of one
// needs an override of the other.
void TwoStageFFTConvolver::WaitForBackgroundProcessing() {}
} // namespace fftconvolver
