#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace Orvik::Audio::DSP::Algorithm
{
// One second-order section normalised to a0 = 1; a1 and a2 are the feedback
// terms as the recursion adds them (the negated denominator terms).
template <class T> struct BiquadSection
{
    T b0 = 0;
    T b1 = 0;
    T b2 = 0;
    T a1 = 0;
    T a2 = 0;
};

// The coefficients of a cascade of second-order sections with an optional
// first-order section, for an order that may be fractional: a fractional
// order cross-fades the section being added or removed.
template <class T> class BiquadFiltersCascadeProc
{
public:
    explicit BiquadFiltersCascadeProc(int order = 0)
        : sections(static_cast<std::size_t>(order / 2)), odd((order & 1) != 0),
          angleStep(order > 0 ? std::numbers::pi_v<T> / order : T(0))
    {
    }
    virtual ~BiquadFiltersCascadeProc() = default;

    // Order x >= 0. Within the storage reserved for the sections the section
    // list only changes its count (new sections zeroed).
    void SetOrder(T x)
    {
        const int whole = static_cast<int>(std::ceil(x));
        sections.resize(static_cast<std::size_t>(whole / 2));
        odd = (whole & 1) != 0;
        angleStep = x > T(0) ? std::numbers::pi_v<T> / x : T(0);
        const T fraction = T(1) - (whole - x);
        if (odd)
        {
            firstOrderMix = fraction;
            lastSectionMix = T(0);
        }
        else
        {
            lastSectionMix = fraction;
            firstOrderMix = whole - x;
        }
    }

    std::vector<BiquadSection<T>> sections;
    // The first-order section: y = b0 x + b1 x1 + a1 y1.
    T firstB0 = 0;
    T firstB1 = 0;
    T firstA1 = 0;
    bool odd = false;
    T lastSectionMix = 0;
    T firstOrderMix = 0;
    T angleStep = 0;
};
} // namespace Orvik::Audio::DSP::Algorithm
