// A slope survey of the size users bring, made here as the second example is made (a face dipping
// 60 degrees towards 135, 30 m x 15 m; three joint families of 100 records each), taken from the
// main window through famgen's clustering, the kinematic analysis, the real maps and the block
// calculation, then shown in the Blocks view. The view must open, and the page it prints of the
// view of the moment must draw every segment of the wire frame B.FAC, in file order, where the
// turned blocks put it.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using V3 = std::array<double, 3>;

constexpr double kRad = std::numbers::pi / 180;

// ---- the survey ------------------------------------------------------------------------------

// Uniform numbers from a fixed generator, the same on every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Unit(); }

private:
    std::mt19937_64 engine_;
};

V3 Cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const V3& a, const V3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
V3 Unit(const V3& v) {
    const double n = std::sqrt(Dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}
// Upward unit normal of a plane (x east, y north, z up).
V3 NormalOf(double dip, double direction) {
    return {std::sin(dip * kRad) * std::sin(direction * kRad),
            std::sin(dip * kRad) * std::cos(direction * kRad), std::cos(dip * kRad)};
}

// A unit vector of the Fisher distribution about `mean`.
V3 FisherSample(Random& random, const V3& mean, double kappa) {
    const double u = random.Unit();
    const double w = 1 + std::log(u + (1 - u) * std::exp(-2 * kappa)) / kappa;
    const double phi = 2 * std::numbers::pi * random.Unit();
    const double r = std::sqrt(std::max(0.0, 1 - w * w));
    const V3 helper = std::abs(mean[0]) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
    const V3 e1 = Unit(Cross(mean, helper));
    const V3 e2 = Cross(mean, e1);
    V3 v{};
    for (std::size_t k = 0; k < 3; ++k)
        v[k] = w * mean[k] + r * (std::cos(phi) * e1[k] + std::sin(phi) * e2[k]);
    return Unit(v);
}

struct Face {
    double dip = 60, direction = 135, width = 30, height = 15;
    V3 normal = NormalOf(60, 135);
    // The face's own axes: x along the face to the right seen from outside, y up the face.
    V3 x{-std::cos(135 * kRad), std::sin(135 * kRad), 0};
    V3 y{-std::cos(60 * kRad) * std::sin(135 * kRad), -std::cos(60 * kRad) * std::cos(135 * kRad),
         std::sin(60 * kRad)};
};

double Round(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// A trace on the face of a plane with normal n: its lower end (to the centimetre) and a length
// (down to the centimetre) that keeps it on the face, between 4 and 14 m.
std::array<double, 3> PlaceTrace(Random& random, const Face& face, const V3& n) {
    const V3 t = Cross(n, face.normal);
    double ux = Dot(t, face.x), uy = Dot(t, face.y);
    const double l = std::hypot(ux, uy);
    ux /= l;
    uy /= l;
    if (uy < -1e-12 || (std::abs(uy) <= 1e-12 && ux < 0)) {
        ux = -ux;
        uy = -uy;
    }
    while (true) {
        const double cx = random.Uniform(0, face.width), cy = random.Uniform(0, face.height);
        const double half = random.Uniform(6, 14) / 2;
        double t0 = -half, t1 = half;
        const std::array<std::array<double, 3>, 2> axes{{{cx, ux, face.width}, {cy, uy, face.height}}};
        for (const auto& [p, u, high] : axes) {
            if (std::abs(u) < 1e-12)
                continue;
            const double a = -p / u, b = (high - p) / u;
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        const double x0 = std::clamp(Round(cx + t0 * ux, 2), 0.0, face.width);
        const double y0 = std::clamp(Round(cy + t0 * uy, 2), 0.0, face.height);
        double limit = t1 - t0;
        if (ux > 1e-12)
            limit = std::min(limit, (face.width - x0) / ux);
        else if (ux < -1e-12)
            limit = std::min(limit, x0 / -ux);
        if (uy > 1e-12)
            limit = std::min(limit, (face.height - y0) / uy);
        limit = std::floor(limit * 100) / 100;
        if (limit >= 4)
            return {x0, y0, limit};
    }
}

// A number as the data-set files write it: shortest decimal text with a point.
std::string Number(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(10) << v;
    return out.str();
}

// Values in print zones of 14 columns.
std::string Zones(const std::vector<double>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line.resize((line.size() / 14 + 1) * 14, ' ');
        line += Number(values[i]);
    }
    return line;
}

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

// Survey, titles and face of a slope of `perFamily` records a family.
void MakeSlopeDataSet(const std::string& base, int perFamily) {
    struct Family {
        double dip, direction, frictionLow, frictionHigh, cohesionLow, cohesionHigh;
    };
    const Family families[] = {
        {35, 150, 30, 36, 0, 0.5}, {80, 60, 28, 34, 0, 1}, {75, 230, 32, 38, 0.5, 1.5}};
    const Face face;
    Random random(300);
    std::vector<std::vector<double>> records;
    for (const Family& f : families) {
        const V3 mean = NormalOf(f.dip, f.direction);
        for (int i = 0; i < perFamily; ++i) {
            V3 n = FisherSample(random, mean, 80);
            if (n[2] < 0)
                n = {-n[0], -n[1], -n[2]};
            const double dip = std::acos(std::clamp(n[2], -1.0, 1.0)) / kRad;
            double direction = std::atan2(n[0], n[1]) / kRad;
            if (direction < 0)
                direction += 360;
            const auto trace = PlaceTrace(random, face, n);
            records.push_back({Round(dip, 1), Round(direction, 1), trace[0], trace[1], trace[2],
                               Round(random.Uniform(f.frictionLow, f.frictionHigh), 1),
                               Round(random.Uniform(f.cohesionLow, f.cohesionHigh), 2)});
        }
    }
    // Shuffled, as a survey lists them in the order met on the face.
    for (std::size_t i = records.size() - 1; i > 0; --i)
        std::swap(records[i], records[static_cast<std::size_t>(random.Unit() * static_cast<double>(i + 1))]);
    std::vector<std::string> survey{"Rilievo di un pendio",
                                    "Parete inclinata 60 gradi verso 135, 30 m x 15 m",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    ""};
    for (const auto& r : records)
        survey.push_back(Zones(r));
    WriteLines(base + ".ril", survey);
    WriteLines(base + ".tit", {"Pendio", "Rilievo di 300 discontinuita'", "", ""});
    WriteLines(base + ".PAR", {"2.6", "0", "60", "135", "30", "15"});
}

// ---- block theory on the families ------------------------------------------------------------

// The dip and dip direction (degrees) of the families of a families file.
std::vector<std::array<double, 2>> FamilyPlanes(const std::string& path) {
    std::istringstream in(ReadAll(path));
    in.imbue(std::locale::classic());
    std::string line;
    for (int i = 0; i < 9; ++i)
        std::getline(in, line);
    std::vector<double> values;
    for (double v; in >> v;)
        values.push_back(v);
    const auto rows = static_cast<std::size_t>(values.at(0));
    const auto count = static_cast<std::size_t>(values.at(1 + 6 * rows));
    std::vector<std::array<double, 2>> planes;
    for (std::size_t k = 0; k < count; ++k) {
        const double plunge = values.at(1 + 6 * k + 2), angle = values.at(1 + 6 * k + 3);
        planes.push_back({90 - plunge / kRad, std::fmod(std::fmod(90 - angle / kRad, 360) + 360, 360)});
    }
    return planes;
}

// The block-pyramid code of the first removable joint pyramid (Shi's theorem: every edge of the
// joint pyramid points out of the rock through the face) with the face digit 1; empty when none.
std::string RemovableCode(const std::vector<std::array<double, 2>>& planes, const Face& face) {
    std::vector<V3> normals;
    for (const auto& p : planes)
        normals.push_back(NormalOf(p[0], p[1]));
    std::vector<V3> rays;
    for (std::size_t i = 0; i < normals.size(); ++i)
        for (std::size_t j = i + 1; j < normals.size(); ++j) {
            const V3 v = Unit(Cross(normals[i], normals[j]));
            rays.push_back(v);
            rays.push_back({-v[0], -v[1], -v[2]});
        }
    const std::size_t m = normals.size();
    for (std::size_t k = 0; k < (std::size_t{1} << m); ++k) {
        std::string code;
        bool any = false, removable = true;
        for (std::size_t i = 0; i < m; ++i)
            code += (k >> i) & 1 ? '1' : '0';
        for (const V3& r : rays) {
            bool inside = true;
            for (std::size_t i = 0; i < m; ++i)
                inside = inside && ((k >> i) & 1 ? -1.0 : 1.0) * Dot(normals[i], r) > -1e-6;
            if (!inside)
                continue;
            any = true;
            removable = removable && Dot(r, face.normal) > 1e-9;
        }
        if (any && removable)
            return code + "1";
    }
    return {};
}

// ---- what the test reads back ----------------------------------------------------------------

struct WireSegment {
    V3 p1, p2;
};

// B.FAC: the count, then eleven numbers a segment.
std::vector<WireSegment> ReadWireFrame(const std::string& path) {
    std::istringstream in(ReadAll(path));
    in.imbue(std::locale::classic());
    std::size_t count = 0;
    in >> count;
    std::vector<WireSegment> segments(count);
    for (WireSegment& s : segments) {
        double rest = 0;
        in >> s.p1[0] >> s.p1[1] >> s.p1[2] >> s.p2[0] >> s.p2[1] >> s.p2[2];
        for (int i = 0; i < 5; ++i)
            in >> rest;
    }
    EXPECT_TRUE(in) << path << " ends before its " << count << " segments";
    return segments;
}

struct PageLine {
    double x1, y1, x2, y2;
};

// The LINE entities of a DXF drawing, in order.
std::vector<PageLine> ReadDxfLines(const fs::path& path) {
    std::istringstream in(ReadAll(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of(' ');
        lines.push_back(first == std::string::npos ? std::string() : line.substr(first));
    }
    std::vector<PageLine> result;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != "0" || lines[i + 1] != "LINE")
            continue;
        PageLine l{};
        for (std::size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2) {
            const double v = std::stod(lines[j + 1]);
            if (lines[j] == "10")
                l.x1 = v;
            else if (lines[j] == "20")
                l.y1 = v;
            else if (lines[j] == "11")
                l.x2 = v;
            else if (lines[j] == "21")
                l.y2 = v;
        }
        result.push_back(l);
    }
    return result;
}

// Solves the 3 x 3 system a x = b (Cramer's rule).
std::array<double, 3> Solve(const std::array<std::array<double, 3>, 3>& a, const std::array<double, 3>& b) {
    const auto det = [](const std::array<std::array<double, 3>, 3>& m) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(a);
    std::array<double, 3> x{};
    for (std::size_t c = 0; c < 3; ++c) {
        auto m = a;
        for (std::size_t r = 0; r < 3; ++r)
            m[r][c] = b[r];
        x[c] = det(m) / d;
    }
    return x;
}

TEST(BlocksView, ASurveyOf300RecordsIsShownWhole) {
    testing_support::ProgramFolder folder;
    folder.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
    folder.SetLanguage(1);
    const fs::path data = folder.Root() / "dati";
    fs::create_directories(data);
    const std::string base = (data / "pendio").string();
    MakeSlopeDataSet(base, 100);

    // Families by famgen (average linkage, three families, 30 degrees).
    ASSERT_EQ(
        folder.Run("orvelt32", "CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nfine\n", {base}), 0)
        << folder.Log();
    const auto planes = FamilyPlanes(base + ".FAM");
    ASSERT_EQ(planes.size(), 3u) << ReadAll(base + ".FAM");
    const std::string code = RemovableCode(planes, Face{});
    ASSERT_FALSE(code.empty());

    // The code, the maps with their page closed, the blocks, then the Blocks view: stopped, its
    // page printed to a DXF drawing, left.
    const fs::path dxf = folder.Root() / "view.DXF";
    const int status = folder.Run("orvelt32",
                                  "CalcoloAnalisiBlocchi\n" + code +
                                      "\nCalcoliMappeReali\nclose\nCalcoloBlocchi\n"
                                      "StampaBlocchi\nFerma\nStampa\ndxf " +
                                      dxf.string() + "\nclose\nEsci\nfine\n",
                                  {base});
    const std::string log = folder.Log();
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("msgbox"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(folder.Answers()), "") << log;
    ASSERT_TRUE(fs::exists(base + ".FOS"));

    // The wire frame of an ordinary survey is larger than the viewer's old table of 500 segments.
    const std::vector<WireSegment> segments = ReadWireFrame(base + ".FAC");
    EXPECT_GT(segments.size(), 500u);

    // The page: the frame (2, 2) - (19.5, 24), then one line a segment, in file order.
    const std::vector<PageLine> page = ReadDxfLines(dxf);
    ASSERT_EQ(page.size(), segments.size() + 4) << log;
    std::vector<PageLine> drawn(page.begin() + 4, page.end());
    for (std::size_t i = 0; i < 4; ++i)
        for (double v : {page[i].x1, page[i].x2})
            EXPECT_TRUE(std::abs(v - 2) < 1e-3 || std::abs(v - 19.5) < 1e-3) << v;

    // Untilted, the page's height is the segments' z: y = s (z - zmin) + bottom for every end.
    double zmin = 1e300, zmax = -1e300;
    for (const WireSegment& s : segments) {
        zmin = std::min({zmin, s.p1[2], s.p2[2]});
        zmax = std::max({zmax, s.p1[2], s.p2[2]});
    }
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
    for (const PageLine& l : drawn) {
        left = std::min({left, l.x1, l.x2});
        right = std::max({right, l.x1, l.x2});
        bottom = std::min({bottom, l.y1, l.y2});
        top = std::max({top, l.y1, l.y2});
    }
    ASSERT_GT(zmax - zmin, 0.1);
    const double s = (top - bottom) / (zmax - zmin);
    // The blocks fill the drawing area (15.5 x 20 cm) across or up, centred in it.
    EXPECT_NEAR(std::max((right - left) / 15.5, (top - bottom) / 20), 1, 2e-4);
    EXPECT_NEAR((left + right) / 2, 10.75, 2e-3);
    EXPECT_NEAR((bottom + top) / 2, 13, 2e-3);
    // Across, the blocks turned about the vertical: x = s (x cos a + y sin a) + c, a fitted.
    std::array<std::array<double, 3>, 3> normal{};
    std::array<double, 3> rhs{};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (const auto& [p, px] :
             {std::pair{segments[i].p1, drawn[i].x1}, std::pair{segments[i].p2, drawn[i].x2}}) {
            const std::array<double, 3> row{p[0], p[1], 1};
            for (std::size_t r = 0; r < 3; ++r) {
                for (std::size_t c = 0; c < 3; ++c)
                    normal[r][c] += row[r] * row[c];
                rhs[r] += row[r] * px;
            }
        }
    }
    const auto fit = Solve(normal, rhs);
    EXPECT_NEAR(std::hypot(fit[0], fit[1]), s, 1e-4 * s);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i + 1));
        const WireSegment& w = segments[i];
        EXPECT_NEAR(drawn[i].y1, s * (w.p1[2] - zmin) + bottom, 3e-3);
        EXPECT_NEAR(drawn[i].y2, s * (w.p2[2] - zmin) + bottom, 3e-3);
        EXPECT_NEAR(drawn[i].x1, fit[0] * w.p1[0] + fit[1] * w.p1[1] + fit[2], 3e-3);
        EXPECT_NEAR(drawn[i].x2, fit[0] * w.p2[0] + fit[1] * w.p2[1] + fit[2], 3e-3);
    }
}

} // namespace
} // namespace orvelt::e2e
