#pragma once

#include <bit>
#include <cstddef>

namespace Orvik::Audio::DSP::Algorithm::RealDft
{
// The work tables of a double-precision real DFT of n values: n/2 doubles.
// The first n/4 hold the twiddle factors (cos, sin) of 2 pi t / (n/2) for the
// first quadrant, 0 <= t < n/8; the next n/4 hold cos(2 pi k / n) / 2 for
// 0 <= k < n/4. Mirrored entries take the exact values of their partners.
void BuildTables(std::size_t n, double* tables);

// Twiddle source over the first part of the tables of a transform of n values.
struct TableTwiddles
{
    TableTwiddles(const double* tables, std::size_t n)
        : m_table(tables), m_quarter(n / 8), m_quarterBits(static_cast<unsigned>(std::countr_zero(n / 8)))
    {
    }

    // t is below three quarters of the complex length: rotate the first
    // quadrant entry by a multiple of pi/2.
    void operator()(std::size_t t, double& c, double& s) const
    {
        const std::size_t turn = t >> m_quarterBits;
        const double* entry = m_table + 2 * (t & (m_quarter - 1));
        switch (turn)
        {
        case 0:
            c = entry[0];
            s = entry[1];
            break;
        case 1:
            c = -entry[1];
            s = entry[0];
            break;
        default:
            c = -entry[0];
            s = -entry[1];
            break;
        }
    }

    const double* m_table;
    std::size_t m_quarter;
    unsigned m_quarterBits;
};

// Half-angle source over the cosine part of the tables.
struct TableHalfAngles
{
    TableHalfAngles(const double* tables, std::size_t n) : m_cosines(tables + n / 4), m_quarter(n / 4) {}

    void operator()(std::size_t k, double& c, double& s) const
    {
        c = m_cosines[k];
        s = m_cosines[m_quarter - k];
    }

    const double* m_cosines;
    std::size_t m_quarter;
};
} // namespace Orvik::Audio::DSP::Algorithm::RealDft
