// famgen's hierarchy against an agglomerative clustering written here from the definition:
// distances are the acute angles between pole axes in tenths of a degree (rounded up to the next
// whole tenth, as the distance table holds them), and each step merges the two clusters of least
// linkage distance. On survey-like poles where no step has two pairs at the least distance, the
// partitions must agree at every level, whatever the slot order.
#include "famgen/famgen_core.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>

namespace orvelt::famgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Plane {
    double dip, dipDirection; // degrees
    int family = 0;           // the family it was drawn from
};

using Partition = std::set<std::set<int>>;

// Survey-like planes: a family whose dip directions straddle north (350 to 10), one straddling
// east, where the pole's angle from east wraps from 2 pi to 0 (dip directions 80 to 100), a
// vertical family surveyed from both sides (dip directions about 130 and 310), a gentle one.
std::vector<Plane> SurveyPlanes(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    std::vector<Plane> planes;
    for (int i = 0; i < 6; ++i) {
        planes.push_back({45 + 8 * spread(rng), std::fmod(360 + 12 * spread(rng), 360.0), 0});
        planes.push_back({60 + 8 * spread(rng), 90 + 12 * spread(rng), 1});
        planes.push_back({86.5 + 3 * spread(rng), (i % 2 ? 130 : 310) + 8 * spread(rng), 2});
        if (i % 2)
            planes.push_back({15 + 5 * spread(rng), 220 + 20 * spread(rng), 3});
    }
    return planes;
}

// The pole as the survey reader keeps it: plunge 90 - dip, angle 90 - dip direction from east,
// in 0 to 2 pi, radians.
Pole PoleOf(const Plane& p) {
    double angle = (90.0 - p.dipDirection) * kPi / 180.0;
    if (angle < 0)
        angle += 2 * kPi;
    return {(90.0 - p.dip) * kPi / 180.0, angle};
}

// Distances in tenths of a degree between the planes' normals (a normal and its opposite are the
// same axis). False when a distance lies too near a whole tenth to be sure of its rounding.
bool Distances(const std::vector<Plane>& planes, std::vector<std::vector<long>>& d) {
    const std::size_t n = planes.size();
    d.assign(n, std::vector<long>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto normal = [](const Plane& p) {
                const double a = p.dip * kPi / 180.0, b = p.dipDirection * kPi / 180.0;
                return std::array<double, 3>{std::sin(a) * std::sin(b), std::sin(a) * std::cos(b),
                                             std::cos(a)};
            };
            const auto u = normal(planes[i]), v = normal(planes[j]);
            const double c = std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
            const double s =
                std::sqrt(std::pow(u[1] * v[2] - u[2] * v[1], 2) + std::pow(u[2] * v[0] - u[0] * v[2], 2) +
                          std::pow(u[0] * v[1] - u[1] * v[0], 2));
            const double tenths = std::atan2(s, c) * 1800.0 / kPi;
            if (std::fabs(tenths - std::round(tenths)) < 1e-6)
                return false;
            d[i][j] = d[j][i] = static_cast<long>(std::ceil(tenths));
        }
    return true;
}

// Linkage of two clusters as an exact fraction (sum over count for the group average).
struct Fraction {
    long num, den;
    bool operator<(const Fraction& o) const { return num * o.den < o.num * den; }
    bool operator==(const Fraction& o) const { return num * o.den == o.num * den; }
};

Fraction Link(const std::vector<std::vector<long>>& d, const std::set<int>& a, const std::set<int>& b,
              Linkage rule) {
    long low = 1L << 30, high = 0, sum = 0, count = 0;
    for (int p : a)
        for (int q : b) {
            const long x = d[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(q - 1)];
            low = std::min(low, x);
            high = std::max(high, x);
            sum += x;
            ++count;
        }
    if (rule == Linkage::Nearest)
        return {low, 1};
    if (rule == Linkage::Farthest)
        return {high, 1};
    return {sum, count};
}

// The partitions from n clusters down to one; empty when some step has a tie at the least distance.
std::vector<Partition> Agglomerate(const std::vector<std::vector<long>>& d, Linkage rule) {
    std::vector<std::set<int>> clusters;
    for (std::size_t p = 1; p <= d.size(); ++p)
        clusters.push_back({static_cast<int>(p)});
    std::vector<Partition> levels{Partition(clusters.begin(), clusters.end())};
    while (clusters.size() > 1) {
        std::size_t bi = 0, bj = 1;
        Fraction best = Link(d, clusters[0], clusters[1], rule);
        bool tied = false;
        for (std::size_t i = 0; i < clusters.size(); ++i)
            for (std::size_t j = i + 1; j < clusters.size(); ++j) {
                if (i == 0 && j == 1)
                    continue;
                const Fraction f = Link(d, clusters[i], clusters[j], rule);
                if (f < best) {
                    best = f;
                    bi = i;
                    bj = j;
                    tied = false;
                } else if (f == best) {
                    tied = true;
                }
            }
        if (tied)
            return {};
        clusters[bi].insert(clusters[bj].begin(), clusters[bj].end());
        clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(bj));
        levels.push_back(Partition(clusters.begin(), clusters.end()));
    }
    return levels;
}

TEST(ClusterHierarchyCheck, SamePartitionsAtEveryLevelAsAnIndependentClustering) {
    for (Linkage rule : {Linkage::Nearest, Linkage::Farthest, Linkage::Average}) {
        int checked = 0;
        for (unsigned seed = 1; seed < 5000 && checked < 3; ++seed) {
            const std::vector<Plane> planes = SurveyPlanes(seed * 7919u + static_cast<unsigned>(rule));
            std::vector<std::vector<long>> d;
            if (!Distances(planes, d))
                continue;
            const std::vector<Partition> expected = Agglomerate(d, rule);
            if (expected.empty())
                continue; // a tie somewhere: the merge order is a convention, not checked here
            std::vector<Pole> poles;
            for (const Plane& p : planes)
                poles.push_back(PoleOf(p));
            std::vector<Partition> built;
            const Status status =
                BuildClusterHierarchy(poles, rule, [&](const Level& level, std::optional<int>) {
                    Partition partition;
                    for (const Cluster& c : level)
                        partition.insert(std::set<int>(c.begin(), c.end()));
                    built.push_back(partition);
                    return Status::Success();
                });
            ASSERT_TRUE(status.ok());
            ASSERT_EQ(built.size(), planes.size()) << "rule " << static_cast<int>(rule);
            for (std::size_t level = 0; level < built.size(); ++level)
                ASSERT_EQ(built[level], expected[level])
                    << "rule " << static_cast<int>(rule) << " seed " << seed << " at "
                    << planes.size() - level << " clusters";
            // The families come out whole at four clusters: north, east, vertical, gentle.
            const Partition& four = expected[planes.size() - 4];
            for (const auto& cluster : four) {
                std::set<int> kinds;
                for (int p : cluster)
                    kinds.insert(planes[static_cast<std::size_t>(p - 1)].family);
                EXPECT_EQ(kinds.size(), 1u) << "rule " << static_cast<int>(rule);
            }
            ++checked;
        }
        EXPECT_EQ(checked, 3) << "too few tie-free samples for rule " << static_cast<int>(rule);
    }
}

} // namespace
} // namespace orvelt::famgen
