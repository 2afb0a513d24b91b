#pragma once

#include "filters/fftconvolver/RealDft.h"
#include "filters/fftconvolver/RealDftTables.h"
#include "foundation/containers/ICount.h"

#include <vector>

namespace Orvik::Audio::DSP::Algorithm
{
// In-place real DFT of a caller's array, on a split-radix complex transform,
// with the packed layout of RealDft.h: the forward transform gives
// a[0] = R(0), a[1] = R(n/2), a[2k] = R(k), a[2k+1] = I(k) with the kernel
// e^(+2 pi i j k / n); the inverse returns n/2 times the signal. The count is
// the transform length, a power of two of at least 2; the work tables are built
// at the first transform after the count changed.
template <class T> class TFFT : public virtual Containers::ICount
{
public:
    TFFT() = default;
    TFFT(const TFFT&) = default;
    TFFT& operator=(const TFFT&) = default;

    int GetCount() const override { return m_size; }

    void SetCount(int n) override
    {
        if (n == m_size)
        {
            return;
        }
        m_size = n;
        m_tablesSize = 0;
    }

    // Transforms the count values of data in place: forward for sign >= 0,
    // inverse for sign < 0.
    void Transform(T* data, int sign)
    {
        const auto n = static_cast<std::size_t>(m_size);
        if (m_tablesSize != m_size)
        {
            m_tables.assign(n / 2, T(0));
            RealDft::BuildTables(n, m_tables.data());
            m_tablesSize = m_size;
        }
        const SplitRadixComplex complexTransform{RealDft::TableTwiddles(m_tables.data(), n)};
        const RealDft::TableHalfAngles half(m_tables.data(), n);
        if (sign >= 0)
        {
            RealDft::Forward(data, n, complexTransform, half);
        }
        else
        {
            RealDft::Inverse(data, n, complexTransform, half);
        }
    }

private:
    struct SplitRadixComplex
    {
        void operator()(T* a, std::size_t m, int sign) const
        {
            RealDft::SplitRadixTransform(a, m, 1, sign, twiddles);
            RealDft::BitReverse(a, m);
        }

        RealDft::TableTwiddles twiddles;
    };

    int m_size = 0;
    // The length the tables were built for; 0 when they must be rebuilt.
    int m_tablesSize = 0;
    std::vector<T> m_tables;
};
} // namespace Orvik::Audio::DSP::Algorithm
