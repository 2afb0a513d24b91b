#pragma once

#include "filters/fftconvolver/AudioFFTImpl.h"
#include "filters/fftconvolver/Buffer.h"
#include "filters/fftconvolver/SimdFFTKernels.h"
#include "filters/fftconvolver/SplitComplexBuffer.h"

#include <memory>
#include <vector>

namespace fftconvolver
{
// Convolves a stream of float samples with one impulse response by uniformly
// partitioned convolution in the frequency domain, without added latency:
// every call returns the output of exactly the samples it was given. The
// impulse response is cut into partitions of B samples (B the block size
// rounded up to a power of two), each transformed once at Init; the input
// spectra of the last K blocks are kept in a ring. One instance serves one
// channel and one thread at a time. Process never allocates.
class FFTConvolver
{
public:
    // With the double-precision transform.
    FFTConvolver();
    // With the given transform.
    explicit FFTConvolver(std::unique_ptr<audiofft::detail::AudioFFTImpl> fft);
    FFTConvolver(const FFTConvolver&) = delete;
    FFTConvolver& operator=(const FFTConvolver&) = delete;
    virtual ~FFTConvolver();

    // Partitions ir[0], ir[irStride], ... (irLength samples) into blocks of
    // blockSize rounded up to a power of two. False only for a block size of
    // 0; an empty impulse response leaves the convolver empty (it outputs
    // silence).
    bool Init(std::size_t blockSize, const float* ir, std::size_t irLength, std::size_t irStride = 1);
    // Becomes an exact, independent copy of other's complete state.
    void InitFrom(const FFTConvolver& other);
    // Convolves length samples; input and output may be the same array.
    void Process(const float* input, float* output, std::size_t length);
    // Back to the empty convolver.
    void Reset();
    // Silences the running state and keeps the impulse response.
    void ClearState();

private:
    // Fills m_ringTwice and m_laterPartitions from the spectra.
    void ListSpectra();

    std::size_t m_blockSize = 0;
    std::size_t m_segmentSize = 0;
    std::size_t m_segmentCount = 0;
    std::size_t m_complexSize = 0;
    // Ring of the spectra of the most recent input blocks, running backwards:
    // the block i blocks older than the current one is at (current + i) mod K.
    std::vector<std::unique_ptr<SplitComplexBuffer>> m_segments;
    std::vector<std::unique_ptr<SplitComplexBuffer>> m_segmentsIR;
    // The ring twice over, so that the blocks 1 .. K-1 older than the current
    // one are the K-1 entries from current + 1 on; and the partitions 1 .. K-1.
    std::vector<audiofft::simd::SplitSpectrum> m_ringTwice;
    std::vector<audiofft::simd::SplitSpectrum> m_laterPartitions;
    // The inverse transform of the current block.
    Buffer<float> m_fftBuffer;
    std::unique_ptr<audiofft::detail::AudioFFTImpl> m_fft;
    // The products of the older input blocks with the partitions 1 .. K-1.
    SplitComplexBuffer m_preMultiplied;
    SplitComplexBuffer m_conv;
    // The previous block's inverse transform, whose second half overlaps the
    // current block; exchanged with m_fftBuffer when a block is complete.
    Buffer<float> m_overlap;
    std::size_t m_current = 0;
    // The current block's input, a segment long: the transform reads it
    // as it is, the second half staying zero.
    Buffer<float> m_inputBuffer;
    std::size_t m_inputBufferFill = 0;
};
} // namespace fftconvolver
