#include "filters/fftconvolver/OouraFFT.h"

#include "filters/fftconvolver/RealDft.h"
#include "filters/fftconvolver/RealDftTables.h"

namespace audiofft
{
namespace
{
using namespace Orvik::Audio::DSP::Algorithm;

struct Radix4Complex
{
    void operator()(double* a, std::size_t m, int sign) const
    {
        RealDft::Radix4Transform(a, m, sign, twiddles);
        RealDft::ApplySwaps(a, swaps);
    }

    RealDft::TableTwiddles twiddles;
    const std::vector<std::uint32_t>& swaps;
};
} // namespace

void OouraFFT::Init(std::size_t size)
{
    if (size == m_size)
    {
        return;
    }
    m_size = size;
    m_tables.assign(size / 2, 0.0);
    m_buffer.assign(size, 0.0);
    RealDft::BuildTables(size, m_tables.data());
    m_swaps = RealDft::BitReversalSwaps(size / 2);
}

void OouraFFT::Fft(const float* data, float* re, float* im)
{
    const std::size_t n = m_size;
    double* a = m_buffer.data();
    for (std::size_t j = 0; j < n; ++j)
    {
        a[j] = data[j];
    }
    RealDft::Forward(a, n, Radix4Complex{RealDft::TableTwiddles(m_tables.data(), n), m_swaps},
                     RealDft::TableHalfAngles(m_tables.data(), n));
    // The packed spectrum uses the kernel e^(+i...): conjugate it.
    for (std::size_t k = 0; k < n / 2; ++k)
    {
        re[k] = static_cast<float>(a[2 * k]);
        im[k] = static_cast<float>(-a[2 * k + 1]);
    }
    re[n / 2] = static_cast<float>(a[1]);
    im[0] = 0.0f;
    im[n / 2] = 0.0f;
}

void OouraFFT::Ifft(float* data, const float* re, const float* im)
{
    const std::size_t n = m_size;
    double* a = m_buffer.data();
    for (std::size_t k = 0; k < n / 2; ++k)
    {
        a[2 * k] = re[k];
        a[2 * k + 1] = -static_cast<double>(im[k]);
    }
    a[1] = re[n / 2];
    RealDft::Inverse(a, n, Radix4Complex{RealDft::TableTwiddles(m_tables.data(), n), m_swaps},
                     RealDft::TableHalfAngles(m_tables.data(), n));
    const double scale = 2.0 / static_cast<double>(n);
    for (std::size_t j = 0; j < n; ++j)
    {
        data[j] = static_cast<float>(a[j] * scale);
    }
}
} // namespace audiofft
