// Properties of the joint-pyramid analysis on random data sets, each checked by a computation
// that does not use the candidate directions of the code under test:
//  - the steepest direction of a closed pyramid {u : a_m . u >= 0} is the Euclidean projection
//    of straight down onto that cone (found here by trying every active set of constraints);
//  - a pyramid lies in a half-space exactly when all its extreme rays do, and for three or more
//    planes in general position those rays are found by brute force over plane pairs;
//  - a pyramid is non-empty when some random direction lies strictly inside it.
#include "kinematics/kinematics_core.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <random>

namespace k = orvelt::kinematics;

namespace {

using V = k::Vec3;

V Sub(const V& a, const V& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V Scale(const V& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Norm(const V& a) {
    return std::sqrt(k::Dot(a, a));
}
V Cross(const V& a, const V& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Projection of d onto the subspace orthogonal to the given vectors (Gram-Schmidt).
V ProjectOntoComplement(V d, const std::vector<V>& constraints) {
    std::vector<V> basis;
    for (V a : constraints) {
        for (const V& b : basis)
            a = Sub(a, Scale(b, k::Dot(a, b)));
        const double n = Norm(a);
        if (n < 1e-12)
            continue;
        basis.push_back(Scale(a, 1.0 / n));
    }
    for (const V& b : basis)
        d = Sub(d, Scale(b, k::Dot(d, b)));
    return d;
}

// Euclidean projection of straight down onto the cone {u : a_m . u >= 0}.
V ProjectDownOntoCone(const std::vector<V>& a) {
    const V d{0, 0, -1};
    const std::size_t m = a.size();
    V best{0, 0, 0};
    double bestDistance = 1.0; // the zero vector is always feasible
    for (unsigned mask = 0; mask < (1u << m); ++mask) {
        if (std::popcount(mask) > 3)
            continue;
        std::vector<V> active;
        for (std::size_t i = 0; i < m; ++i)
            if (mask & (1u << i))
                active.push_back(a[i]);
        const V p = ProjectOntoComplement(d, active);
        bool feasible = true;
        for (const V& ai : a)
            if (k::Dot(ai, p) < -1e-12)
                feasible = false;
        const double distance = Norm(Sub(d, p));
        if (feasible && distance < bestDistance) {
            bestDistance = distance;
            best = p;
        }
    }
    return best;
}

std::vector<V> Constraints(const std::vector<V>& normals, const std::string& code) {
    std::vector<V> a;
    for (std::size_t m = 0; m < normals.size(); ++m)
        a.push_back(Scale(normals[m], code[m] == '1' ? -1.0 : 1.0));
    return a;
}

struct RandomSet {
    std::vector<V> normals;
};

RandomSet MakeSet(std::mt19937& rng, int m) {
    std::uniform_real_distribution<double> dip(3.0, 87.0);
    std::uniform_real_distribution<double> dir(-270.0, 90.0);
    for (;;) {
        RandomSet set;
        for (int i = 0; i < m; ++i)
            set.normals.push_back(k::PlaneNormal({dip(rng), dir(rng)}));
        // Keep the planes in general position: no two nearly parallel, no three nearly co-axial.
        bool good = true;
        for (int i = 0; i < m && good; ++i)
            for (int j = i + 1; j < m && good; ++j) {
                if (Norm(Cross(set.normals[i], set.normals[j])) < 0.05)
                    good = false;
                for (int l = j + 1; l < m && good; ++l) {
                    const double det = k::Dot(set.normals[i], Cross(set.normals[j], set.normals[l]));
                    if (std::fabs(det) < 0.02)
                        good = false;
                }
            }
        if (good)
            return set;
    }
}

} // namespace

TEST(KinematicsProperties, SlidingDirectionIsTheSteepestOfTheClosedPyramid) {
    std::mt19937 rng(20261214);
    int removable = 0;
    int stable = 0;
    for (int iteration = 0; iteration < 400; ++iteration) {
        const int m = 1 + iteration % 6;
        const RandomSet set = MakeSet(rng, m);
        const auto table = k::BuildDirectionTable(set.normals);
        for (const k::JointPyramid& p : k::EnumerateJointPyramids(set.normals, table)) {
            if (p.status == k::PyramidStatus::Empty)
                continue;
            const std::vector<V> a = Constraints(set.normals, p.code);
            const V projection = ProjectDownOntoCone(a);
            const double bestCosine = Norm(projection); // cosine of the steepest direction's angle
            if (p.slidingCode == -1) {
                ++stable;
                // No direction of the closed pyramid points downward.
                EXPECT_LT(bestCosine, 1e-6) << "m " << m << " code " << p.code;
                continue;
            }
            ++removable;
            const V& u = p.slidingDirection;
            EXPECT_NEAR(Norm(u), 1.0, 1e-9);
            for (const V& ai : a)
                EXPECT_GT(k::Dot(ai, u), -1e-6) << "outside, code " << p.code;
            EXPECT_GT(bestCosine, 1e-6) << "code " << p.code;
            // As steep as the steepest direction of the whole pyramid.
            EXPECT_NEAR(-u.z, bestCosine, 1e-7)
                << "m " << m << " code " << p.code << " sliding " << p.slidingCode;
            // The code names the planes the direction lies on.
            const int code = p.slidingCode;
            if (code == 0) {
                EXPECT_NEAR(u.z, -1.0, 1e-12);
            } else if (code < 10 || (m >= 10 && code <= 11)) {
                EXPECT_NEAR(k::Dot(set.normals[code - 1], u), 0.0, 1e-9);
            } else {
                EXPECT_NEAR(k::Dot(set.normals[code / 10 - 1], u), 0.0, 1e-9);
                EXPECT_NEAR(k::Dot(set.normals[code % 10 - 1], u), 0.0, 1e-9);
            }
        }
    }
    // Both kinds occur in the sample.
    EXPECT_GT(removable, 500);
    EXPECT_GT(stable, 50);
}

TEST(KinematicsProperties, EmptinessAndHalfSpaceByExtremeRays) {
    std::mt19937 rng(77);
    std::normal_distribution<double> gauss;
    int inHalfSpace = 0;
    for (int iteration = 0; iteration < 150; ++iteration) {
        const int m = 3 + iteration % 4;
        const RandomSet set = MakeSet(rng, m);
        const V face = k::PlaneNormal({std::uniform_real_distribution<double>(0.5, 89.5)(rng),
                                       std::uniform_real_distribution<double>(0, 360)(rng)});
        std::vector<V> samples;
        for (int s = 0; s < 4000; ++s) {
            V v{gauss(rng), gauss(rng), gauss(rng)};
            samples.push_back(Scale(v, 1.0 / Norm(v)));
        }
        const auto table = k::BuildDirectionTable(set.normals);
        for (const k::JointPyramid& p : k::EnumerateJointPyramids(set.normals, table)) {
            const std::vector<V> a = Constraints(set.normals, p.code);
            // Extreme rays: lines of two planes, oriented into the closed pyramid.
            std::vector<V> rays;
            for (int i = 0; i < m; ++i)
                for (int j = i + 1; j < m; ++j) {
                    const V line = Cross(set.normals[i], set.normals[j]);
                    for (double sign : {1.0, -1.0}) {
                        const V r = Scale(line, sign / Norm(line));
                        bool inside = true;
                        for (const V& ai : a)
                            if (k::Dot(ai, r) < -1e-9)
                                inside = false;
                        if (inside)
                            rays.push_back(r);
                    }
                }
            // A strictly inside sample proves the pyramid non-empty.
            for (const V& v : samples) {
                bool strictly = true;
                for (const V& ai : a)
                    if (k::Dot(ai, v) <= 1e-3)
                        strictly = false;
                if (strictly) {
                    EXPECT_NE(p.status, k::PyramidStatus::Empty) << p.code;
                    break;
                }
            }
            EXPECT_EQ(p.status == k::PyramidStatus::Empty, rays.empty()) << p.code;
            if (rays.empty())
                continue;
            for (int side : {1, -1}) {
                bool all = true;
                for (const V& r : rays)
                    if (side * k::Dot(face, r) < -1e-9)
                        all = false;
                EXPECT_EQ(k::PyramidInHalfSpace(set.normals, p.code, face, side), all)
                    << p.code << " side " << side;
                inHalfSpace += all ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inHalfSpace, 50);
}
