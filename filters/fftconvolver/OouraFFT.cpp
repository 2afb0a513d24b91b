/*
 * Runs a real FFT of n samples in a double work array shared by both directions: Fft widens the
 * input, transforms it and narrows out n/2 + 1 split bins, and Ifft takes such bins back to n
 * samples. Init has to run first, since it builds the tables and the swap list that both read.
 * Each transform overwrites the work array, so one instance cannot run two at once.
 */
#include "filters/fftconvolver/OouraFFT.h"

#include "filters/fftconvolver/DoubleFFTAvx.h"
#include "filters/fftconvolver/RealDft.h"
#include "filters/fftconvolver/RealDftTables.h"

namespace audiofft
{
namespace
{
using namespace Orvik::Audio::DSP::Algorithm;

bool HasAvx()
{
    static const bool has = []
    {
        // Also correct when first called from a static initializer.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}

struct Radix4Complex
{
    void operator()(double* a, std::size_t m, int sign) const
    {
        if (avx)
        {
            // The passes but the last, in vectors, to the same bits.
            const std::size_t length = avx::Radix4Passes(a, m, sign, tables);
            // The length left over picks the last pass: 16 values go 16, 4 and end on four-point
            // butterflies, 8 go 8, 2 and end on two-point ones.
            if (length == 4)
            {
                RealDft::Radix4LastPass(a, m, sign >= 0 ? 1.0 : -1.0);
            }
            else if (length == 2)
            {
                RealDft::Radix2Pass(a, m);
            }
        }
        else
        {
            RealDft::Radix4Transform(a, m, sign, RealDft::TableTwiddles(tables, 2 * m));
        }
        RealDft::ApplySwaps(a, swaps);
    }

    const double* tables;
    const std::vector<std::uint32_t>& swaps;
    bool avx;
};
} // namespace

void OouraFFT::Init(std::size_t size)
{
    // Returning early leaves old values in the work array, which is harmless because each
    // transform fills it first.
    if (size == m_size)
    {
        return;
    }
    m_size = size;
    m_tables.assign(size / 2, 0.0);
    m_buffer.assign(size, 0.0);
    RealDft::BuildTables(size, m_tables.data());
    m_swaps = RealDft::BitReversalSwaps(size / 2);
    m_avx = HasAvx();
}

void OouraFFT::Fft(const float* data, float* re, float* im)
{
    const std::size_t n = m_size;
    double* a = m_buffer.data();
    if (m_avx)
    {
        avx::Widen(data, a, n);
    }
    else
    {
        for (std::size_t j = 0; j < n; ++j)
        {
            a[j] = data[j];
        }
    }
    RealDft::Forward(a, n, Radix4Complex{m_tables.data(), m_swaps, m_avx},
                     RealDft::TableHalfAngles(m_tables.data(), n));
    // The packed spectrum uses the kernel e^(+i...): conjugate it.
    if (m_avx)
    {
        avx::SplitConjugate(a, re, im, n);
    }
    else
    {
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            re[k] = static_cast<float>(a[2 * k]);
            im[k] = static_cast<float>(-a[2 * k + 1]);
        }
    }
    re[n / 2] = static_cast<float>(a[1]);
    // The scalar loop put -a[1] here for k = 0, but a[1] is the real bin n/2, so this must come
    // after the split.
    im[0] = 0.0f;
    im[n / 2] = 0.0f;
}

void OouraFFT::Ifft(float* data, const float* re, const float* im)
{
    const std::size_t n = m_size;
    double* a = m_buffer.data();
    if (m_avx)
    {
        avx::InterleaveConjugate(re, im, a, n);
    }
    else
    {
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            a[2 * k] = re[k];
            a[2 * k + 1] = -static_cast<double>(im[k]);
        }
    }
    // Replaces the im[0] term written above; im[0] and im[n/2] do not affect the result.
    a[1] = re[n / 2];
    RealDft::Inverse(a, n, Radix4Complex{m_tables.data(), m_swaps, m_avx},
                     RealDft::TableHalfAngles(m_tables.data(), n));
    // Inverse returns n/2 times the signal: for n = 8 a factor of 4, undone by 0.25.
    const double scale = 2.0 / static_cast<double>(n);
    if (m_avx)
    {
        avx::NarrowScaled(a, data, n, scale);
    }
    else
    {
        for (std::size_t j = 0; j < n; ++j)
        {
            data[j] = static_cast<float>(a[j] * scale);
        }
    }
}
} // namespace audiofft
