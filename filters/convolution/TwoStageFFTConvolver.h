#pragma once

#include "filters/fftconvolver/Buffer.h"
#include "filters/fftconvolver/FFTConvolver.h"

#include <memory>

namespace fftconvolver
{
// A convolver without latency for long impulse responses: the first two tail
// blocks of the response are convolved with small head partitions at every
// call (one single-precision vector transform pair per call serves them all);
// the rest with tail-sized partitions once per completed tail block, heard two
// tail blocks later, which leaves a whole tail block of time for that last
// stage. Where the tail block is at least kLevelRatio times the head's, the
// first two tail blocks go to a nested convolver of the same kind instead,
// with a middle level of partitions a quarter tail block long (and, by the
// same rule, maybe one of its own), so that the head that runs at every call
// covers at most half a tail block. Derived classes may
// run the last stage of every level on another thread by overriding
// StartBackgroundProcessing, WaitForBackgroundProcessing and NewLevel.
class TwoStageFFTConvolver
{
public:
    TwoStageFFTConvolver();
    TwoStageFFTConvolver(const TwoStageFFTConvolver&) = delete;
    TwoStageFFTConvolver& operator=(const TwoStageFFTConvolver&) = delete;
    virtual ~TwoStageFFTConvolver();

    // Head and tail sizes may be given in either order; each is rounded up to
    // a power of two. ir is read as ir[0], ir[irStride], ... False only when a
    // size is 0; an empty response gives a convolver that outputs silence.
    bool Init(std::size_t headBlockSize, std::size_t tailBlockSize, const float* ir, std::size_t irLength,
              std::size_t irStride = 1);
    // Becomes a copy of other's partitions and running state.
    void InitFrom(const TwoStageFFTConvolver& other);
    // Convolves length samples; input and output may be the same array.
    // Allocates nothing.
    void Process(const float* input, float* output, std::size_t length);
    // Silences the running state; the response stays.
    void ClearState();
    // Back to the empty convolver.
    void Reset();
    // The response length given to Init; 0 for an empty convolver.
    std::size_t GetIRLength() const { return m_irLength; }

    // The last stage for one tail block: background input to tail output.
    void DoBackgroundProcessing();

    // The tail block at least this many head blocks long gets a middle level.
    static constexpr std::size_t kLevelRatio = 16;

protected:
    // A convolver of the same kind for the middle level.
    virtual std::unique_ptr<TwoStageFFTConvolver> NewLevel() const;
    // Runs the last stage; by default at once on the calling thread.
    virtual void StartBackgroundProcessing();
    // Returns when the last stage started before has ended.
    virtual void WaitForBackgroundProcessing();

private:
    void ProcessChunk(const float* input, float* output, std::size_t length);
    void ProcessHead(const float* input, float* output, std::size_t length);
    bool HasTail() const { return m_tailInput.Size() > 0; }

    std::size_t m_irLength = 0;
    std::size_t m_headBlockSize = 0;
    std::size_t m_tailBlockSize = 0;
    FFTConvolver m_headConvolver;
    // In place of the head convolver where there is a middle level.
    std::unique_ptr<TwoStageFFTConvolver> m_nested;
    FFTConvolver m_tailConvolver;
    // The current call's input past the next tail block boundary, kept for
    // the tail stage because the head stage may overwrite it; calls longer
    // than it are processed in pieces.
    Buffer<float> m_inputCopy;
    Buffer<float> m_tailOutput;
    Buffer<float> m_tailPrecalculated;
    Buffer<float> m_tailInput;
    std::size_t m_tailInputFill = 0;
    std::size_t m_precalculatedPos = 0;
    Buffer<float> m_backgroundProcessingInput;
};
} // namespace fftconvolver
