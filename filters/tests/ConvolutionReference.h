/*
 * Supplies seeded test signals, a convolution computed straight from its defining sum, and the
 * means to stream a signal through a convolver and measure the difference. CallLengths splits a
 * signal into call lengths, RunInCalls feeds those calls to the convolver in order, and MaxError
 * compares the output with a window from DirectConvolution. The functions share no state.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace Orvik::Audio::DSP::Tests
{
inline std::vector<float> RandomSignal(std::size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
    {
        v = distribution(generator);
    }
    return x;
}

// Output samples [first, first + count) of the full convolution of x with h,
// in double precision.
inline std::vector<double> DirectConvolution(const std::vector<float>& x, const std::vector<float>& h,
                                             std::size_t first, std::size_t count)
{
    std::vector<double> y(count, 0.0);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t n = first + i;
        double sum = 0.0;
        // Stops at k = n, since n - k is unsigned and would wrap: for n = 1 only h[0] * x[1] and
        // h[1] * x[0] count.
        const std::size_t kEnd = std::min(h.size(), n + 1);
        for (std::size_t k = 0; k < kEnd; ++k)
        {
            // Input past the end of x counts as zero, which yields the tail: with 4 samples in x
            // and n = 5, k contributes from 2 on.
            if (n - k < x.size())
            {
                sum += static_cast<double>(h[k]) * static_cast<double>(x[n - k]);
            }
        }
        y[i] = sum;
    }
    return y;
}

inline double SumOfMagnitudes(const std::vector<float>& h)
{
    // Bounds the output for input within [-1, 1], so a tolerance can scale with it: {1, -0.5}
    // gives 1.5.
    double sum = 0.0;
    for (float v : h)
    {
        sum += std::abs(static_cast<double>(v));
    }
    return sum;
}

// The lengths of successive calls that cover total samples.
enum class CallPattern
{
    Constant,
    Random,
    LongerThanBlock
};

inline std::vector<std::size_t> CallLengths(CallPattern pattern, std::size_t block, std::size_t total,
                                            unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<std::size_t> randomLength(1, 2 * block + 3);
    std::vector<std::size_t> lengths;
    for (std::size_t done = 0; done < total;)
    {
        std::size_t length = block;
        if (pattern == CallPattern::Random)
        {
            length = randomLength(generator);
        }
        else if (pattern == CallPattern::LongerThanBlock)
        {
            length = 3 * block + 5;
        }
        // Cuts the last call so the lengths add up to total: LongerThanBlock with block 16 and
        // total 100 gives 53 and 47. The block must be at least 1, or Constant never advances.
        length = std::min(length, total - done);
        lengths.push_back(length);
        done += length;
    }
    return lengths;
}
// Runs x through a convolver in calls of the given lengths, in place or into
// a separate output.
template <class Convolver>
std::vector<float> RunInCalls(Convolver& convolver, const std::vector<float>& x, const std::vector<std::size_t>& calls,
                              bool inPlace)
{
    // Far outside the signal's range, so a sample the convolver leaves unwritten shows up as a
    // huge error.
    std::vector<float> y(x.size(), 1e9f);
    std::vector<float> work = x;
    std::size_t position = 0;
    for (std::size_t length : calls)
    {
        if (inPlace)
        {
            convolver.Process(work.data() + position, work.data() + position, length);
        }
        else
        {
            convolver.Process(x.data() + position, y.data() + position, length);
        }
        position += length;
    }
    return inPlace ? work : y;
}

// The largest difference between actual[first + i] and expected[i].
inline double MaxError(const std::vector<float>& actual, std::size_t first, const std::vector<double>& expected)
{
    double worst = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        worst = std::max(worst, std::abs(static_cast<double>(actual[first + i]) - expected[i]));
    }
    return worst;
}
} // namespace Orvik::Audio::DSP::Tests
