#include "blocks/blksafe/blockvolumes.h"

#include "blocks/geometry/polygon.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cmath>

namespace orvelt::blksafe {

using namespace orvelt::geometry;

char FaceDigit(const std::string& pyramidCode, int familyCount) {
    const std::size_t at = familyCount < 0 ? 0 : static_cast<std::size_t>(familyCount);
    return at < pyramidCode.size() ? pyramidCode[at] : '\0';
}

std::vector<FacePolygon> FacesInFaceFrame(const std::vector<FacePolygon>& faces, double alpha, double beta,
                                          char faceDigit) {
    const double halfPi = 2.0 * std::atan(1.0);
    const double zeta = halfPi + beta;
    const double xi = -alpha - halfPi;
    std::vector<FacePolygon> turned = faces;
    double zmin = 1E+30;
    double zmax = -1E+30;
    for (FacePolygon& f : turned) {
        for (Vector3& v : f.vertices) {
            RotatePoint(v.x, v.y, v.z, zeta, xi);
            zmin = std::min(zmin, v.z);
            zmax = std::max(zmax, v.z);
        }
    }
    // The excavation face, which has no polygon, must lie at z = 0: it bounds the blocks at the lowest
    // z when the rock lies on the lower side of the face, at the highest z otherwise.
    const bool rockAbove = faceDigit == '0';
    for (FacePolygon& f : turned) {
        for (Vector3& v : f.vertices) {
            v.z = rockAbove ? zmax - v.z : v.z - zmin;
        }
    }
    return turned;
}

namespace {

bool ShareVertex(const FacePolygon& a, const FacePolygon& b) {
    for (const Vector3& p : a.vertices) {
        for (const Vector3& q : b.vertices) {
            if (PointsCoincide(p, q, kBlksafeTolerance)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

int GroupFacesIntoBlocks(std::vector<FacePolygon>& faces, const Translator& Translate) {
    for (FacePolygon& f : faces) {
        f.block = 0;
    }
    int blocks = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (faces[f].block != 0) {
            continue;
        }
        ++blocks;
        if (blocks > kMaxBlocks) {
            throw BlksafeFailure(Translate("Si formano pi\xF9 di 50 blocchi."));
        }
        faces[f].block = blocks;
        bool changed = true;
        while (changed) {
            changed = false;
            for (std::size_t j = 0; j < faces.size(); ++j) {
                if (faces[j].block != blocks) {
                    continue;
                }
                for (std::size_t g = 0; g < faces.size(); ++g) {
                    if (g != j && faces[g].block == 0 && ShareVertex(faces[j], faces[g])) {
                        faces[g].block = blocks;
                        changed = true;
                    }
                }
            }
        }
    }
    return blocks;
}

std::vector<double> ComputeBlockVolumes(const std::vector<FacePolygon>& frameFaces, int blockCount) {
    std::vector<double> sums(static_cast<std::size_t>(blockCount), 0.0);
    for (const FacePolygon& f : frameFaces) {
        if (f.block >= 1 && f.block <= blockCount) {
            sums[static_cast<std::size_t>(f.block - 1)] += FacePrismVolume(f.vertices);
        }
    }
    for (double& s : sums) {
        s = std::fabs(s);
    }
    return sums;
}

} // namespace orvelt::blksafe
