#pragma once

#include "math/analysis/CPCAModel.h"

#include <Eigen/Dense>

#include <random>
#include <vector>

namespace Orvik::Math::Testing
{
// Presets of d parameters lying on a plane: centre + a·u + b·w, with u and w
// orthonormal and a spread about twice as wide as b, so that u and w are the first
// and the second component.
struct CPlanarPresets
{
    CPlanarPresets(int dimension, int count, unsigned seed) : d(dimension)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        const auto randomVector = [&]
        {
            Eigen::VectorXd v(d);
            for (int j = 0; j < d; ++j)
            {
                v(j) = uniform(random);
            }
            return v;
        };
        centre = randomVector();
        u = randomVector().normalized();
        w = randomVector();
        w = (w - w.dot(u) * u).normalized();
        // Centred, uncorrelated coordinates in the plane, so that the sample
        // scatter has exactly u and w as its axes.
        Eigen::VectorXd aa(count);
        Eigen::VectorXd bb(count);
        for (int i = 0; i < count; ++i)
        {
            aa(i) = 2.0 * uniform(random);
            bb(i) = uniform(random);
        }
        aa.array() -= aa.mean();
        bb.array() -= bb.mean();
        bb -= (bb.dot(aa) / aa.dot(aa)) * aa;
        for (int i = 0; i < count; ++i)
        {
            a.push_back(aa(i));
            b.push_back(bb(i));
            const Eigen::VectorXd sample = centre + a.back() * u + b.back() * w;
            samples.emplace_back(sample.data(), sample.data() + d);
        }
    }

    void AddTo(CPCAModel& model) const
    {
        model.SetDimension(d);
        for (const auto& sample : samples)
        {
            model.AddSample(sample);
        }
    }

    int d;
    Eigen::VectorXd centre;
    Eigen::VectorXd u;
    Eigen::VectorXd w;
    std::vector<double> a;
    std::vector<double> b;
    std::vector<std::vector<double>> samples;
};
} // namespace Orvik::Math::Testing
