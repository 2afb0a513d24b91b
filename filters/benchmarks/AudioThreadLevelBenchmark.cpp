// The audio thread's share of one channel of a 3 s response: every call's
// head partitions, the middle level's call-rate part and the hand-over of
// tail blocks, with the background tail stages left out (never started), at
// the filter's block and tail sizes for blocks of 64, 256 and 1024 samples.
#include "filters/convolution/TwoStageFFTConvolver.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
class CHeadOnlyConvolver : public fftconvolver::TwoStageFFTConvolver
{
protected:
    std::unique_ptr<fftconvolver::TwoStageFFTConvolver> NewLevel() const override
    {
        return std::make_unique<CHeadOnlyConvolver>();
    }
    void StartBackgroundProcessing() override {}
};

std::vector<float> Noise(std::size_t count, float scale)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(-scale, scale);
    std::vector<float> samples(count);
    for (float& sample : samples)
    {
        sample = value(random);
    }
    return samples;
}

void AudioThreadLevel(benchmark::State& state)
{
    const auto block = static_cast<std::size_t>(state.range(0));
    const auto tail = static_cast<std::size_t>(state.range(1));
    const std::vector<float> ir = Noise(144000, 0.01F);
    const std::vector<float> input = Noise(64 * tail, 1.0F);
    CHeadOnlyConvolver convolver;
    convolver.Init(block, tail, ir.data(), ir.size());
    std::vector<float> output(block);
    std::size_t position = 0;
    for (auto _ : state)
    {
        convolver.Process(input.data() + position, output.data(), block);
        benchmark::DoNotOptimize(output.data());
        position = position + 2 * block > input.size() ? 0 : position + block;
    }
}
BENCHMARK(AudioThreadLevel)->Args({64, 2048})->Args({256, 4096})->Args({1024, 8192});
} // namespace
