// famgen's computations: poles, axis angles, mean poles, the agglomerative cluster hierarchy with
// its level files, the ranking of a level's clusters and the refinement of the families within a
// maximum angle. Standard library and base/ only.
//
// Pole numbers are 1-based everywhere (as in the survey and the files); poles[p - 1] is pole p.
#pragma once

#include "base/status.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::famgen {

// Capacity of famgen's tables: survey records, families and members a family.
inline constexpr int kMaxPoles = 300;

// A pole or a mean pole: plunge (pi/2 - dip) and counter-clockwise angle from east, radians.
struct Pole {
    double plunge = 0;
    double angle = 0;
    bool operator==(const Pole&) const = default;
};

// Pole of a surveyed plane: plunge = pi/2 - dip, angle = pi/2 - dip direction, 2 pi added once
// when negative (dip direction 90 gives 0, 0 and 360 give pi/2).
Pole PoleFromDip(double dip, double dipDirection);

// Unit vector (east, north, up) of a pole.
struct Vector3 {
    double x = 0, y = 0, z = 0;
};
Vector3 UnitVector(const Pole& pole);

// Acute angle between the axes of two poles, 0 to pi/2 (a pole and its opposite are one axis).
double AxisAngle(double plunge1, double angle1, double plunge2, double angle2);
inline double AxisAngle(const Pole& a, const Pole& b) {
    return AxisAngle(a.plunge, a.angle, b.plunge, b.angle);
}

// Plunge (-pi/2 to pi/2) and angle (0 to 2 pi) of a vector of any length; a vertical vector gives
// plunge pi/2 and angle 0.
void CartesianToPlungeTrend(double x, double y, double z, double& plunge, double& angle);

// Mean pole of the members (pole numbers): the first member's unit vector is the reference, each
// further vector is flipped when its opposite lies closer to the reference, the sum is turned into
// a pole with plunge 0 to pi/2. nullopt for an empty list.
std::optional<Pole> MeanPole(const std::vector<Pole>& poles, const std::vector<int>& members);

// Point of a pole on the stereographic projection with unit radius: r (cos a, sin a),
// r = cos p / (1 + sin p).
struct ProjectedPoint {
    double x = 0, y = 0;
};
ProjectedPoint Project(const Pole& pole);

// ---- cluster hierarchy ----

enum class Linkage { Nearest = 1, Farthest = 2, Average = 3 };

// A partition of the poles: slot c (0-based here, c + 1 in files) holds its members in the order
// in which they joined.
using Cluster = std::vector<int>;
using Level = std::vector<Cluster>;

// Angle between two poles in tenths of a degree, rounded as the distance table holds it:
// nearest integer of (degrees * 10 + 0.5), halves to even (0.96 degrees gives 10, 1.04 gives 11).
int DistanceTenths(const Pole& a, const Pole& b);

// What the hierarchy build tells its caller: each level once it is formed (the first with no
// merged slot), so that the caller writes its level file and draws the merged cluster. A caller
// returns a failed Status to stop the build.
using LevelFormed = std::function<Status(const Level& level, std::optional<int> mergedSlot)>;

// Builds the whole hierarchy from one cluster per pole down to one cluster, merging at each step
// the first closest pair in scan order (lowest first slot, then lowest second slot); the merged
// slot takes the second slot's members after its own, and the last slot moves into the second
// slot's place. Returns the first failure of `formed`, else success.
Status BuildClusterHierarchy(const std::vector<Pole>& poles, Linkage linkage, const LevelFormed& formed);

// Linkage distance of two clusters over a distance table (tenths of a degree).
double LinkageDistance(const std::vector<std::vector<int>>& distance, const Cluster& a, const Cluster& b,
                       Linkage linkage);

// ---- level files ----

// Name of the level file of a level number: the number as decimal text without a leading blank
// (12 gives "12", 2.5 gives "2.5").
std::string LevelFileName(double level);
// The file's bytes: the cluster count, then per slot its size and its members, one value a line,
// each written " n " (a blank on each side), CR LF.
std::string LevelFileText(const Level& level);
Status WriteLevelFile(const std::string& folder, const Level& level);
// Reads the level file of level n in `folder`; every member must be a pole 1..poleCount.
Status ReadLevelFile(const std::string& folder, int n, int poleCount, Level& level);

// Whether the reply's number goes on after a comma with a digit ("12,5"): a decimal comma, which
// the boxes refuse (the numeric prefix alone would silently read 12).
bool ReplyHasDecimalComma(const std::string& reply);
// The reply of the level input box, accepted or not: n (read from the reply's numeric prefix,
// blanks ignored) when 0 < n <= poleCount and the level file of n exists; never with a decimal comma.
std::optional<int> AcceptLevelReply(const std::string& reply, const std::string& folder, int poleCount);
// The reply of the maximum-angle box in degrees: accepted when 0 <= angle <= 90 and written
// without a decimal comma.
std::optional<double> AcceptMaxAngleReply(const std::string& reply);
// Maximum angle in radians as the families hold it: degrees * pi / 180 kept in single precision,
// so that 90 degrees lies just above pi/2 and takes every pole.
double MaxAngleRadians(double degrees);

// Cluster numbers (1-based) ordered by descending size; equal sizes keep cluster-number order.
std::vector<int> RankClusters(const Level& level);

// ---- families ----

struct Families {
    std::vector<Cluster> members; // family f's member pole numbers
    std::vector<Pole> means;      // family f's mean pole
    double maxAngle = 0;          // radians, 0 when not refined
};

// The first means of the k largest clusters of `level` (ranking as RankClusters gives).
std::vector<Pole> FirstMeans(const std::vector<Pole>& poles, const Level& level,
                             const std::vector<int>& ranking, int k);

// What the refinement tells the clustering screen, pass after pass.
struct RefinementObserver {
    std::function<void(int pole)> unassigned;               // pole within no mean's maximum angle
    std::function<void(int family, int pole)> member;       // family 1-based
    std::function<void(int family, const Pole& mean)> mean; // final-phase mean marker
};

// Passes after which the refinement stops even if the assignment still changes.
inline constexpr int kMaxRefinementPasses = 1000;

// Refines the families of the k largest clusters. maxAngle 0: the families are those clusters
// (level-file order) and their means are recomputed twice. maxAngle > 0: each pass gives every pole
// to the nearest mean (lowest family on a tie) when strictly within maxAngle, and recomputes the
// means, until a second pass without any change (or kMaxRefinementPasses). A family left without
// members keeps its last mean.
Families RefineFamilies(const std::vector<Pole>& poles, const Level& level, const std::vector<int>& ranking,
                        int k, std::vector<Pole> means, double maxAngle,
                        const RefinementObserver& observer = {});

// Families (from 1) that hold no pole: a refinement whose maximum angle takes no pole into them.
// They have no measured orientation, friction or cohesion, so they are never written.
std::vector<int> FamiliesWithoutPoles(const Families& families);

} // namespace orvelt::famgen
