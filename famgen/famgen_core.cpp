/*
 * Holds the numeric side of famgen's pole clustering: it turns dip and dip direction into poles
 * and unit vectors, measures and averages axes, and projects poles onto the circle.
 * BuildClusterHierarchy merges poles into clusters one step at a time, using a matrix of angles in
 * tenths of a degree, and passes each level to a callback. Each level is written to a file named
 * after its cluster count and read back with range checks. The level and angle replies from the
 * input boxes are checked here. RankClusters, FirstMeans and RefineFamilies then take the k
 * largest clusters of one level as seeds and settle their means.
 */
#include "famgen/famgen_core.h"

#include "texts/translate.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvelt::famgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Brings an angle into 0 to 2 pi (2 pi itself stays).
double WrapAngle(double angle) {
    return WrapPeriod(angle, 2 * kPi);
}

} // namespace

Pole PoleFromDip(double dip, double dipDirection) {
    Pole pole;
    // Plunge is 90° minus dip, and the angle is counted counterclockwise from east: dip 30,
    // direction 120 gives plunge pi/3 and angle -pi/6, wrapped to 11pi/6.
    pole.plunge = kPi / 2 - dip * kPi / 180;
    pole.angle = kPi / 2 - dipDirection * kPi / 180;
    if (pole.angle < 0)
        pole.angle += 2 * kPi;
    return pole;
}

Vector3 UnitVector(const Pole& pole) {
    return {std::cos(pole.plunge) * std::cos(pole.angle), std::cos(pole.plunge) * std::sin(pole.angle),
            std::sin(pole.plunge)};
}

double AxisAngle(double plunge1, double angle1, double plunge2, double angle2) {
    const Vector3 a = UnitVector({plunge1, angle1});
    const Vector3 b = UnitVector({plunge2, angle2});
    // The absolute dot product treats opposite vectors as one axis, so the result lies between 0
    // and pi/2. The square root is guarded against rounding pushing 1 - d² below 0.
    const double d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z);
    const double r = 1 - d * d <= 0 ? 0.0 : std::sqrt(1 - d * d);
    if (d == 0)
        return kPi / 2;
    return std::atan(r / d);
}

void CartesianToPlungeTrend(double x, double y, double z, double& plunge, double& angle) {
    const double h = std::sqrt(x * x + y * y);
    // A vertical or zero vector has no trend; it is given plunge pi/2 and angle 0, whatever the
    // sign of z.
    if (h == 0) {
        plunge = kPi / 2;
        angle = 0;
        return;
    }
    if (x != 0) {
        angle = std::atan(y / x);
        // atan alone only covers the right half-plane. For x = -1, y = 1 it gives -pi/4, and
        // adding pi yields 3pi/4.
        if (x < 0)
            angle += kPi;
    } else {
        angle = y > 0 ? kPi / 2 : 3 * kPi / 2;
    }
    angle = WrapAngle(angle);
    plunge = std::atan(z / h);
}

std::optional<Pole> MeanPole(const std::vector<Pole>& poles, const std::vector<int>& members) {
    if (members.empty())
        return std::nullopt;
    const Vector3 ref = UnitVector(poles[static_cast<std::size_t>(members.front() - 1)]);
    Vector3 sum = ref;
    for (std::size_t k = 1; k < members.size(); ++k) {
        Vector3 v = UnitVector(poles[static_cast<std::size_t>(members[k] - 1)]);
        const double same =
            (ref.x - v.x) * (ref.x - v.x) + (ref.y - v.y) * (ref.y - v.y) + (ref.z - v.z) * (ref.z - v.z);
        const double opposite =
            (ref.x + v.x) * (ref.x + v.x) + (ref.y + v.y) * (ref.y + v.y) + (ref.z + v.z) * (ref.z + v.z);
        // Each vector is flipped to whichever of its two ends is nearer the first member, so
        // opposite ends of one axis add up instead of cancelling.
        if (same > opposite)
            v = {-v.x, -v.y, -v.z};
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
    }
    Pole mean;
    CartesianToPlungeTrend(sum.x, sum.y, sum.z, mean.plunge, mean.angle);
    // A sum pointing upwards is turned to its lower end, so the mean always has a plunge of 0 or
    // more.
    if (mean.plunge < 0) {
        mean.plunge = -mean.plunge;
        mean.angle += kPi;
    }
    mean.angle = WrapAngle(mean.angle);
    return mean;
}

ProjectedPoint Project(const Pole& pole) {
    // A pole is an axis: one pointing upwards (a plunge below 0, as a hand-made families file may
    // hold) is drawn as its opposite end, so the point stays inside the circle and never divides by 0.
    const double horizontal = std::cos(pole.plunge);
    const double z = std::fabs(std::sin(pole.plunge));
    const double sign = std::sin(pole.plunge) < 0 ? -1.0 : 1.0;
    // cos p / (1 + sin p) puts plunge pi/2 at the centre and plunge 0 on the rim at radius 1.
    const double r = horizontal / (1 + z);
    return {sign * r * std::cos(pole.angle), sign * r * std::sin(pole.angle)};
}

int DistanceTenths(const Pole& a, const Pole& b) {
    // 0 to 1800 for poles that are angles; a pole that is none (not finite) is at distance 0.
    const double tenths = std::nearbyint(AxisAngle(a, b) * 450 / std::atan(1.0) + 0.5);
    return FitsInt(tenths) ? static_cast<int>(tenths) : 0;
}

double LinkageDistance(const std::vector<std::vector<int>>& distance, const Cluster& a, const Cluster& b,
                       Linkage linkage) {
    double best = linkage == Linkage::Nearest ? 1e30 : 0.0;
    long long sum = 0;
    for (int p : a) {
        for (int q : b) {
            const int x =
                distance[static_cast<std::size_t>(std::min(p, q))][static_cast<std::size_t>(std::max(p, q))];
            switch (linkage) {
            case Linkage::Nearest:
                best = std::min(best, static_cast<double>(x));
                break;
            case Linkage::Farthest:
                best = std::max(best, static_cast<double>(x));
                break;
            case Linkage::Average:
                sum += x;
                break;
            }
        }
    }
    if (linkage == Linkage::Average)
        return static_cast<double>(sum) / (static_cast<double>(a.size()) * static_cast<double>(b.size()));
    return best;
}

Status BuildClusterHierarchy(const std::vector<Pole>& poles, Linkage linkage, const LevelFormed& formed) {
    const std::size_t n = poles.size();
    // The matrix is indexed by 1-based pole numbers, so row and column 0 stay unused.
    std::vector<std::vector<int>> distance(n + 1, std::vector<int>(n + 1, 0));
    for (std::size_t p = 1; p < n; ++p)
        for (std::size_t q = p + 1; q <= n; ++q)
            distance[p][q] = DistanceTenths(poles[p - 1], poles[q - 1]);
    Level level(n);
    for (std::size_t c = 0; c < n; ++c)
        level[c] = {static_cast<int>(c + 1)};
    // The singleton level is passed first with no merged slot. For n poles there are n calls in
    // all, one for each level size from n down to 1.
    if (Status status = formed(level, std::nullopt); !status)
        return status;
    while (level.size() > 1) {
        double best = 1e30;
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = 0; i + 1 < level.size(); ++i) {
            for (std::size_t j = i + 1; j < level.size(); ++j) {
                const double l = LinkageDistance(distance, level[i], level[j], linkage);
                // The strict less-than keeps the first pair found when linkages tie.
                if (l < best) {
                    best = l;
                    bi = i;
                    bj = j;
                }
            }
        }
        level[bi].insert(level[bi].end(), level[bj].begin(), level[bj].end());
        // Cluster bj is replaced by the last one. Since bi < bj, slot bi is never moved, and the
        // callback gets its 1-based number.
        if (bj + 1 < level.size())
            level[bj] = std::move(level.back());
        level.pop_back();
        if (Status status = formed(level, static_cast<int>(bi) + 1); !status)
            return status;
    }
    return Status::Success();
}

std::string LevelFileName(double level) {
    if (level == std::floor(level) && std::fabs(level) < 1e15)
        return FormatInteger(static_cast<long long>(level));
    return FormatShortest(level);
}

std::string LevelFileText(const Level& level) {
    std::string out;
    const auto value = [&out](std::size_t v) {
        // Each value goes on its own line with a blank on either side. The level {{1,3},{2}} gives
        // 2, 2, 1, 3, 1, 2.
        AppendLine(out, " " + FormatInteger(static_cast<long long>(v)) + " ");
    };
    value(level.size());
    for (const Cluster& cluster : level) {
        value(cluster.size());
        for (int member : cluster)
            value(static_cast<std::size_t>(member));
    }
    return out;
}

Status WriteLevelFile(const std::string& folder, const Level& level) {
    return WriteFileAtomic(JoinPath(folder, LevelFileName(static_cast<double>(level.size()))),
                           LevelFileText(level));
}

Status ReadLevelFile(const std::string& folder, int n, int poleCount, Level& level) {
    const std::string path = JoinPath(folder, LevelFileName(n));
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status())
        return reader.status();
    const auto bad = [&path](const std::string& what) {
        return Status::Error(StatusCode::Malformed, path, what);
    };
    auto count = reader.ReadInteger();
    if (!count)
        return reader.status();
    if (*count < 1 || *count > poleCount)
        return bad(Translate("numero di cluster") + " " + FormatInteger(*count));
    // The clusters are filled into a separate level, so on any error the caller's level is left as
    // it was. Members are checked only for range, and a cluster of size 0 is accepted.
    Level read(static_cast<std::size_t>(*count));
    for (Cluster& cluster : read) {
        auto size = reader.ReadInteger();
        if (!size)
            return reader.status();
        if (*size < 0 || *size > poleCount)
            return bad(Translate("dimensione del cluster") + " " + FormatInteger(*size));
        for (int k = 0; k < *size; ++k) {
            auto member = reader.ReadInteger();
            if (!member)
                return reader.status();
            if (*member < 1 || *member > poleCount)
                return bad(Translate("polo") + " " + FormatInteger(*member));
            cluster.push_back(*member);
        }
    }
    level = std::move(read);
    return Status::Success();
}

namespace {

// A reply with its blanks taken out (the boxes ignore blanks).
std::string WithoutBlanks(const std::string& reply) {
    std::string compact;
    // Only spaces are dropped; other whitespace stays in the reply.
    for (char c : reply)
        if (c != ' ')
            compact += c;
    return compact;
}

// The reply without blanks, read by the numeric-prefix rule.
double ReplyNumber(const std::string& reply) {
    return NumericPrefix(WithoutBlanks(reply));
}

} // namespace

bool ReplyHasDecimalComma(const std::string& reply) {
    const std::string compact = WithoutBlanks(reply);
    const std::size_t length = NumberPrefixLength(compact);
    // A comma right after the number, followed by a digit, counts as a decimal comma. A comma at
    // the end, or one with no number before it, does not.
    return length > 0 && length + 1 < compact.size() && compact[length] == ',' && compact[length + 1] >= '0' &&
           compact[length + 1] <= '9';
}

std::optional<int> AcceptLevelReply(const std::string& reply, const std::string& folder, int poleCount) {
    if (ReplyHasDecimalComma(reply))
        return std::nullopt;
    const double n = ReplyNumber(reply);
    // The negated test also refuses NaN. With 10 poles, "3" passes, while "2.5", "0" and "11" are
    // refused.
    if (!(n > 0) || n > poleCount || n != std::floor(n))
        return std::nullopt; // a non-integer level names no level file
    if (!FileExists(JoinPath(folder, LevelFileName(n))))
        return std::nullopt;
    return static_cast<int>(n);
}

std::optional<double> AcceptMaxAngleReply(const std::string& reply) {
    if (ReplyHasDecimalComma(reply))
        return std::nullopt;
    const double number = ReplyNumber(reply);
    if (!(std::fabs(number) <= 1e30))
        return std::nullopt; // beyond what a float holds: no angle
    // The number is cut to float precision before the 0 to 90 check, and both 0 and 90 are
    // accepted.
    const double degrees = static_cast<float>(number);
    if (degrees < 0 || degrees > 90)
        return std::nullopt;
    return degrees;
}

double MaxAngleRadians(double degrees) {
    // Rounding to float makes the radians match what the float angle gives; 10° becomes about
    // 0.17453.
    return static_cast<double>(static_cast<float>(degrees * kPi / 180));
}

std::vector<int> RankClusters(const Level& level) {
    std::vector<int> ranking(level.size());
    for (std::size_t c = 0; c < level.size(); ++c)
        ranking[c] = static_cast<int>(c + 1);
    // The stable sort orders cluster numbers by falling size, keeping level order among equal
    // sizes. Sizes {2,5,2} rank as {2,1,3}.
    std::stable_sort(ranking.begin(), ranking.end(), [&level](int a, int b) {
        return level[static_cast<std::size_t>(a - 1)].size() > level[static_cast<std::size_t>(b - 1)].size();
    });
    return ranking;
}

std::vector<Pole> FirstMeans(const std::vector<Pole>& poles, const Level& level,
                             const std::vector<int>& ranking, int k) {
    std::vector<Pole> means;
    for (int i = 0; i < k; ++i) {
        const Cluster& cluster = level[static_cast<std::size_t>(ranking[static_cast<std::size_t>(i)] - 1)];
        // An empty cluster gets a default Pole as its seed.
        means.push_back(MeanPole(poles, cluster).value_or(Pole{}));
    }
    return means;
}

Families RefineFamilies(const std::vector<Pole>& poles, const Level& level, const std::vector<int>& ranking,
                        int k, std::vector<Pole> means, double maxAngle, const RefinementObserver& observer) {
    Families families;
    families.maxAngle = maxAngle;
    families.members.resize(static_cast<std::size_t>(k));
    // With angle 0, the k ranked clusters become the families as they are and are never
    // reassigned. Means only update, nothing counts as changed, and the loop ends after two
    // passes.
    if (maxAngle == 0) {
        for (int i = 0; i < k; ++i)
            families.members[static_cast<std::size_t>(i)] =
                level[static_cast<std::size_t>(ranking[static_cast<std::size_t>(i)] - 1)];
    }
    // passState is never reset, so it counts every unchanged pass, not just consecutive ones.
    // Means are reported only while it is 1.
    int passState = 0; // B: passes without a change so far, up to 2
    for (int pass = 0; pass < kMaxRefinementPasses; ++pass) {
        bool changed = false; // A
        if (maxAngle > 0) {
            for (Cluster& list : families.members)
                list.clear();
            for (std::size_t i = 0; i < poles.size(); ++i) {
                double best = 1e30;
                int nearest = -1;
                // Strict comparisons leave ties with the first mean. A pole at exactly maxAngle,
                // or any pole when k is 0, is unassigned.
                for (int w = 0; w < k; ++w) {
                    const double angle = AxisAngle(poles[i], means[static_cast<std::size_t>(w)]);
                    if (angle < best) {
                        best = angle;
                        nearest = w;
                    }
                }
                if (nearest >= 0 && best < maxAngle)
                    families.members[static_cast<std::size_t>(nearest)].push_back(static_cast<int>(i + 1));
                else if (observer.unassigned)
                    observer.unassigned(static_cast<int>(i + 1));
            }
        }
        if (observer.member)
            for (int i = 0; i < k; ++i)
                for (int pole : families.members[static_cast<std::size_t>(i)])
                    observer.member(i + 1, pole);
        for (int i = 0; i < k; ++i) {
            Pole& mean = means[static_cast<std::size_t>(i)];
            const Pole before = mean;
            if (auto fresh = MeanPole(poles, families.members[static_cast<std::size_t>(i)]))
                mean = *fresh; // an empty family keeps its last mean
            // Any mean that moves, compared exactly, marks the pass as changed.
            if (maxAngle > 0 && !(mean == before))
                changed = true;
            if (passState == 1 && observer.mean)
                observer.mean(i + 1, mean);
        }
        if (!changed) {
            ++passState;
            if (passState == 2)
                break;
        }
    }
    families.means = std::move(means);
    return families;
}

std::vector<int> FamiliesWithoutPoles(const Families& families) {
    std::vector<int> empty;
    for (std::size_t f = 0; f < families.members.size(); ++f)
        if (families.members[f].empty())
            empty.push_back(static_cast<int>(f + 1));
    return empty;
}

} // namespace orvelt::famgen
