/*
 * Convolves a stream with an impulse response cut into equal partitions, whose spectra are
 * computed once in Init. Process transforms the current input block, multiplies the spectra of
 * recent blocks with the matching partitions, and overlaps the inverse transform with the tail of
 * the block before. Init or InitFrom has to run before Process gives anything but silence. Calls
 * of any length are accepted, and each returns the output for the samples it was given, without
 * delay.
 */
#include "filters/fftconvolver/FFTConvolver.h"

#include "filters/fftconvolver/OouraFFT.h"
#include "filters/fftconvolver/SpectrumArithmetic.h"

#include <algorithm>
#include <bit>

namespace fftconvolver
{
namespace
{
// Up to this many bins the older blocks' products are summed bin by bin in
// registers (measured faster: the spectra stay in the cache); longer spectra
// stream faster one product at a time.
constexpr std::size_t kMostBinsSummedInRegisters = 1025;
} // namespace

FFTConvolver::FFTConvolver() : FFTConvolver(std::make_unique<audiofft::OouraFFT>()) {}

// The back end must not be null, since Reset calls it, and the destructor calls Reset.
FFTConvolver::FFTConvolver(std::unique_ptr<audiofft::detail::AudioFFTImpl> fft) : m_fft(std::move(fft)) {}

FFTConvolver::~FFTConvolver()
{
    Reset();
}

// Drops the spectra along with the lists of pointers into them. The segment count of 0 makes
// Process write silence until the next Init.
void FFTConvolver::Reset()
{
    m_segments.clear();
    m_segmentsIR.clear();
    m_ringTwice.clear();
    m_laterPartitions.clear();
    m_blockSize = 0;
    m_segmentSize = 0;
    m_segmentCount = 0;
    m_complexSize = 0;
    m_fftBuffer.Clear();
    m_fft->Init(0);
    m_preMultiplied.Clear();
    m_conv.Clear();
    m_overlap.Clear();
    m_current = 0;
    m_inputBuffer.Clear();
    m_inputBufferFill = 0;
}

// A block size of 0 fails, whereas an empty response succeeds and yields silence; both leave the
// convolver reset.
bool FFTConvolver::Init(std::size_t blockSize, const float* ir, std::size_t irLength, std::size_t irStride)
{
    Reset();
    if (blockSize == 0)
    {
        return false;
    }
    if (irLength == 0)
    {
        return true;
    }

    // For a block size of 100 and a response of 300 samples, the block becomes 128, the segment
    // 256, the count (300 + 127) / 128 = 3 and the bins 129.
    m_blockSize = std::bit_ceil(blockSize);
    m_segmentSize = 2 * m_blockSize;
    m_segmentCount = (irLength + m_blockSize - 1) / m_blockSize;
    m_complexSize = m_segmentSize / 2 + 1;

    m_fft->Init(m_segmentSize);
    m_fftBuffer.Resize(m_segmentSize);

    for (std::size_t k = 0; k < m_segmentCount; ++k)
    {
        m_segments.push_back(std::make_unique<SplitComplexBuffer>(m_complexSize));
    }
    for (std::size_t k = 0; k < m_segmentCount; ++k)
    {
        auto segment = std::make_unique<SplitComplexBuffer>(m_complexSize);
        const std::size_t offset = k * m_blockSize;
        // The last partition may be short (300 - 256 = 44 samples in that example). Padding to
        // twice the block keeps the circular convolution from wrapping: 128 + 128 - 1 = 255 values
        // fit in 256.
        m_fftBuffer.CopyStridedAndPad(ir + offset * irStride, std::min(irLength - offset, m_blockSize),
                                      irStride);
        m_fft->Fft(m_fftBuffer.Data(), segment->Re(), segment->Im());
        m_segmentsIR.push_back(std::move(segment));
    }

    ListSpectra();
    m_preMultiplied.Resize(m_complexSize);
    m_conv.Resize(m_complexSize);
    m_overlap.Resize(m_segmentSize);
    m_inputBuffer.Resize(m_segmentSize);
    m_inputBufferFill = 0;
    m_current = 0;
    return true;
}

// Copies the running state too, so the copy continues the stream where the other stands. The
// transform is not copied but prepared for the same length.
void FFTConvolver::InitFrom(const FFTConvolver& other)
{
    if (&other == this)
    {
        return;
    }
    Reset();
    m_segmentCount = other.m_segmentCount;
    for (std::size_t k = 0; k < m_segmentCount; ++k)
    {
        auto segment = std::make_unique<SplitComplexBuffer>(other.m_complexSize);
        segment->CopyFrom(*other.m_segments[k]);
        m_segments.push_back(std::move(segment));
        auto segmentIR = std::make_unique<SplitComplexBuffer>(other.m_complexSize);
        segmentIR->CopyFrom(*other.m_segmentsIR[k]);
        m_segmentsIR.push_back(std::move(segmentIR));
    }
    ListSpectra();
    m_blockSize = other.m_blockSize;
    m_segmentSize = other.m_segmentSize;
    m_complexSize = other.m_complexSize;
    m_fftBuffer.CopyFrom(other.m_fftBuffer);
    m_fft->Init(m_segmentSize);
    m_preMultiplied.Resize(other.m_preMultiplied.Size());
    m_preMultiplied.CopyFrom(other.m_preMultiplied);
    m_conv.Resize(other.m_conv.Size());
    m_conv.CopyFrom(other.m_conv);
    m_overlap.CopyFrom(other.m_overlap);
    m_inputBuffer.CopyFrom(other.m_inputBuffer);
    m_current = other.m_current;
    m_inputBufferFill = other.m_inputBufferFill;
}

// Appends to lists that Reset has emptied, and needs all segments in place. The ring is listed
// twice so that a run starting after the current block needs no wrap: with 3 segments and
// m_current 2, entries 3 and 4 are segments 0 and 1.
void FFTConvolver::ListSpectra()
{
    for (std::size_t pass = 0; pass < 2; ++pass)
    {
        for (const std::unique_ptr<SplitComplexBuffer>& segment : m_segments)
        {
            m_ringTwice.push_back({segment->Re(), segment->Im()});
        }
    }
    for (std::size_t k = 1; k < m_segmentCount; ++k)
    {
        m_laterPartitions.push_back({m_segmentsIR[k]->Re(), m_segmentsIR[k]->Im()});
    }
}

// Forgets the signal but keeps the partitions' spectra, so processing can restart without Init.
void FFTConvolver::ClearState()
{
    m_fftBuffer.SetZero();
    for (auto& segment : m_segments)
    {
        segment->SetZero();
    }
    m_preMultiplied.SetZero();
    m_conv.SetZero();
    m_overlap.SetZero();
    m_inputBuffer.SetZero();
    m_current = 0;
    m_inputBufferFill = 0;
}

void FFTConvolver::Process(const float* input, float* output, std::size_t length)
{
    if (m_segmentCount == 0)
    {
        std::fill_n(output, length, 0.0f);
        return;
    }

    std::size_t processed = 0;
    while (processed < length)
    {
        const bool inputBufferWasEmpty = m_inputBufferFill == 0;
        // A step stops at the block's end, so a longer call is split there.
        const std::size_t processing = std::min(length - processed, m_blockSize - m_inputBufferFill);
        const std::size_t inputBufferPos = m_inputBufferFill;
        float* const block = m_inputBuffer.Data();
        // Samples are copied before their output is written, so input and output may be the same
        // array.
        std::copy_n(input + processed, processing, block + inputBufferPos);
        // The rest of a partly filled block reads as silence.
        std::fill(block + inputBufferPos + processing, block + m_blockSize, 0.0f);
        // A partly filled block is transformed again from its start on each call, so many short
        // calls cost more than whole blocks. The buffer's second half is never written here and
        // stays zero as padding.
        m_fft->Fft(block, m_segments[m_current]->Re(), m_segments[m_current]->Im());

        // The older blocks change only once per block.
        if (inputBufferWasEmpty)
        {
            if (m_complexSize <= kMostBinsSummedInRegisters)
            {
                ComplexMultiplySum(m_preMultiplied, m_laterPartitions.data(),
                                   m_ringTwice.data() + m_current + 1, m_segmentCount - 1);
            }
            else
            {
                m_preMultiplied.SetZero();
                for (std::size_t i = 1; i < m_segmentCount; ++i)
                {
                    // m_current steps backwards, so the block i steps older lies i places further
                    // on: with m_current 0, segment 1 holds the previous block.
                    const std::size_t indexAudio = (m_current + i) % m_segmentCount;
                    ComplexMultiplyAccumulate(m_preMultiplied, *m_segmentsIR[i], *m_segments[indexAudio]);
                }
            }
        }
        // A block given whole needs the older blocks' products no more: the
        // current block's is added to them in place.
        const bool wholeBlock = inputBufferWasEmpty && processing == m_blockSize;
        SplitComplexBuffer& conv = wholeBlock ? m_preMultiplied : m_conv;
        if (!wholeBlock)
        {
            // The older blocks' sum must survive until the block is full, so the current product
            // is added to a copy.
            m_conv.CopyFrom(m_preMultiplied);
        }
        ComplexMultiplyAccumulate(conv, *m_segments[m_current], *m_segmentsIR[0]);

        m_fft->Ifft(m_fftBuffer.Data(), conv.Re(), conv.Im());

        // The overlap buffer holds the whole previous result; its second half is the tail that
        // reaches into this block.
        Sum(output + processed, m_fftBuffer.Data() + inputBufferPos,
            m_overlap.Data() + m_blockSize + inputBufferPos, processing);

        m_inputBufferFill += processing;
        if (m_inputBufferFill == m_blockSize)
        {
            m_inputBufferFill = 0;
            // Done only for a full block, as results of partial ones lack later samples. Swapping
            // keeps the result as the next overlap without copying.
            m_fftBuffer.Swap(m_overlap);
            m_current = m_current > 0 ? m_current - 1 : m_segmentCount - 1;
        }
        processed += processing;
    }
}
} // namespace fftconvolver
