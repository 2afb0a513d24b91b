// Speed of the real FFT back ends: one forward and one inverse transform per
// iteration, at the sizes the convolvers use.
#include "filters/convolution/RealFFT.h"
#include "filters/fftconvolver/OouraFFT.h"
#include "filters/fftconvolver/SimdRealFFT.h"
#include "filters/fftconvolver/TFFT.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The forward transform reads n real samples and fills n / 2 + 1 real and imaginary parts, 65 of
// each for n = 128. The inverse writes back into data, so each iteration starts from the previous
// one's result.
void OouraForwardInverse(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    // The object is made and sized ahead of the loop, so that work stays out of the measured time.
    audiofft::OouraFFT fft;
    fft.Init(n);
    std::vector<float> data(n, 0.25f), re(n / 2 + 1), im(n / 2 + 1);
    for (auto _ : state)
    {
        fft.Fft(data.data(), re.data(), im.data());
        fft.Ifft(data.data(), re.data(), im.data());
        benchmark::DoNotOptimize(data.data());
    }
}
// The range takes both ends and the powers of 4 between them: 128, 256, 1024, 4096, 16384 and
// 32768.
BENCHMARK(OouraForwardInverse)->RangeMultiplier(4)->Range(128, 32768);

// The vector transform with the SSE2 kernels (0) and with the best the
// processor has (1).
void SimdForwardInverse(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    audiofft::SimdRealFFT fft(state.range(1) != 0 ? audiofft::simd::BestKernels()
                                                  : audiofft::simd::Sse2Kernels());
    fft.Init(n);
    std::vector<float> data(n, 0.25f), re(n / 2 + 1), im(n / 2 + 1);
    for (auto _ : state)
    {
        fft.Fft(data.data(), re.data(), im.data());
        fft.Ifft(data.data(), re.data(), im.data());
        benchmark::DoNotOptimize(data.data());
    }
}
// Every size runs with both kernel choices, so six sizes give twelve rows.
BENCHMARK(SimdForwardInverse)->ArgsProduct({benchmark::CreateRange(128, 32768, 4), {0, 1}});

// Works in place on doubles, with no separate spectrum arrays; the second argument selects the
// direction.
void SplitRadixForwardInverse(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    Orvik::Audio::DSP::Algorithm::TFFT<double> fft;
    fft.SetCount(n);
    std::vector<double> data(static_cast<std::size_t>(n), 0.25);
    for (auto _ : state)
    {
        fft.Transform(data.data(), 1);
        fft.Transform(data.data(), -1);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(SplitRadixForwardInverse)->RangeMultiplier(4)->Range(128, 32768);

// No object is prepared here, so whatever set-up the function does per call counts in the time.
void SinglePrecisionForwardInverse(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    std::vector<float> data(static_cast<std::size_t>(n), 0.25f);
    for (auto _ : state)
    {
        Orvik::Audio::DSP::Algorithm::RealFFT(n, 1, data.data());
        Orvik::Audio::DSP::Algorithm::RealFFT(n, -1, data.data());
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(SinglePrecisionForwardInverse)->RangeMultiplier(4)->Range(128, 32768);
} // namespace
