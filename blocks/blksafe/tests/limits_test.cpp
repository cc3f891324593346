// Capacities, malformed inputs and deterministic random damage: never a crash, never a stale or
// partial report, never a number that is not finite.
#include "blocks/blksafe/tests/report_reader.h"
#include "tests/support/one_value_a_line.h"
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace blksafe_test;

std::string FamiliesText(int rows, int families) {
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += "\r\n";
    text += std::to_string(rows) + "\r\n";
    for (int i = 0; i < rows; ++i)
        text += "0.9 1.5 0.9 1.5 0.5 0\r\n";
    text += std::to_string(families) + "\r\n0\r\n";
    return orvelt::testing_support::OneValueALine(text);
}

std::string WireFrameText(int segments) {
    std::string text = " " + std::to_string(segments) + " \r\n";
    for (int i = 0; i < segments; ++i) {
        text += std::to_string(i) + " 0 0\r\n" + std::to_string(i) + " 1 0\r\n1 1\r\n1 2\r\n0\r\n";
    }
    return text;
}

// The planar tetrahedron's families file with line `index` (0-based) replaced by `value`.
std::string FamiliesWithLine(std::size_t index, const std::string& value) {
    std::vector<std::string> lines;
    EXPECT_TRUE(
        orvelt::ReadTextLines(std::string(ORVELT_SOURCE_DIR) +
                                  "/blocks/blksafe/tests/fixtures/planar_tetrahedron/planar_tetrahedron.FAM",
                              lines)
            .ok());
    lines.at(index) = value;
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Lines of the families file: friction and cohesion of family 1 and of family 3.
constexpr std::size_t kFriction1 = 14, kCohesion1 = 15, kFriction3 = 26, kCohesion3 = 27;

struct LimitCase {
    const char* name;
    const char* extension;
    std::string bytes;
    bool ok;
    std::string says = {};    // a part of the message when the run is refused
    std::string pyramid = {}; // B.RJP to go with the file, when the families change
    std::string todo = {};    // the start of the message's last line: what to do, or the reason that says it
};

const std::string kMendFamilies =
    "Correggere il valore in Edizione, Parametri Famiglie, poi ripetere il calcolo dei blocchi.";
const std::string kMendFace = "Correggere il valore in Edizione, Parametri Fronte, poi ripetere il calcolo dei blocchi.";

class Capacities : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Capacities, AreCheckedAndReported) {
    const LimitCase& c = GetParam();
    DataSetCopy ds("planar_tetrahedron", c.name);
    ds.Write(".FOS", "stale\r\n");
    ds.Write(c.extension, c.bytes);
    if (!c.pyramid.empty()) {
        ds.Write(".RJP", c.pyramid);
    }
    const auto outcome = ds.Run();
    EXPECT_EQ(outcome.ok, c.ok) << outcome.message;
    EXPECT_EQ(ds.Has(".FOS"), c.ok);
    if (!c.ok) {
        EXPECT_NE(outcome.message.find('\n'), std::string::npos);
        // As shown: file names as the file system holds them.
        const std::string shown = orvelt::platform::ShownTextToUtf8(outcome.message);
        EXPECT_NE(shown.find(orvelt::platform::Cp1252ToUtf8(c.says)), std::string::npos) << shown;
        if (!c.todo.empty()) {
            EXPECT_EQ(outcome.message.substr(outcome.message.rfind('\n') + 1).rfind(c.todo, 0), 0u)
                << outcome.message;
        }
    } else {
        EXPECT_NE(ds.Read(".FOS"), "stale\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Capacities,
    ::testing::Values(
        LimitCase{"families_30", ".FAM", FamiliesText(35, 30), true, "",
                  std::string(30, '1') + "1\r\n 0 \r\n"},
        LimitCase{"families_31", ".FAM", FamiliesText(35, 31), false,
                  "blksafe prende al massimo 30 famiglie", "", "blksafe prende al massimo 30 famiglie"},
        LimitCase{"more_families_than_rows", ".FAM", FamiliesText(2, 3), false},
        // The wire frame has no fixed segment limit; a count the file cannot hold is refused at once.
        LimitCase{"segments_1500", ".FAC", WireFrameText(1500), true},
        LimitCase{"count_beyond_the_file", ".FAC", " 2000000000 \r\n0 0 0\r\n1 0 0\r\n1 1\r\n1 2\r\n0\r\n",
                  false, "planar_tetrahedron.FAC", "", "Ripetere il calcolo dei blocchi."},
        LimitCase{"infinite_unit_weight", ".PAR", "1e999\r\n0\r\n90\r\n0\r\n10\r\n5\r\n", false},
        // Material values, a refused one quoted as the file holds it: unit weight above 0, friction from 0 to below 90 degrees, cohesion not negative.
        LimitCase{"zero_unit_weight", ".PAR", "0\r\n0\r\n90\r\n0\r\n10\r\n5\r\n", false,
                  "planar_tetrahedron.PAR (riga 1: \"0\" peso di volume non maggiore di zero)", "", kMendFace},
        LimitCase{"negative_unit_weight", ".PAR", "-2.5\r\n0\r\n90\r\n0\r\n10\r\n5\r\n", false,
                  "(riga 1: \"-2.5\" peso di volume non maggiore di zero)"},
        LimitCase{"friction_90", ".FAM", FamiliesWithLine(kFriction3, "1.5707963267948966"), false,
                  "planar_tetrahedron.FAM, famiglia 3, riga 27: \"1.5707963267948966\" (90\xB0)", "", kMendFamilies},
        LimitCase{"negative_friction", ".FAM", FamiliesWithLine(kFriction1, "-0.1"), false,
                  "famiglia 1, riga 15: \"-0.1\" (-5.7"},
        LimitCase{"negative_cohesion", ".FAM", FamiliesWithLine(kCohesion3, "-0.5"), false,
                  "famiglia 3, riga 28: \"-0.5\"", "", kMendFamilies},
        LimitCase{"friction_and_cohesion_zero", ".FAM", FamiliesWithLine(kFriction1, "0"), true},
        LimitCase{"friction_just_below_90", ".FAM", FamiliesWithLine(kFriction3, "1.5707"), true},
        // Seven decimals as the family editor writes them: 1.5707963 is 90 degrees, 1.5707962 below.
        LimitCase{"friction_90_in_seven_decimals", ".FAM", FamiliesWithLine(kFriction3, "1.5707963"), false,
                  "planar_tetrahedron.FAM, famiglia 3, riga 27: \"1.5707963\" (90\xB0)"},
        LimitCase{"friction_below_90_in_seven_decimals", ".FAM", FamiliesWithLine(kFriction3, "1.5707962"), true},
        LimitCase{"cohesion_zero", ".FAM", FamiliesWithLine(kCohesion1, "0"), true},
        // Up to the family editor's limit of cohesion, 100000.
        LimitCase{"cohesion_at_the_editors_limit", ".FAM", FamiliesWithLine(kCohesion1, "100000"), true},
        LimitCase{"cohesion_beyond_the_editors_limit", ".FAM", FamiliesWithLine(kCohesion3, "100000.50"), false,
                  "planar_tetrahedron.FAM, famiglia 3, riga 28: \"100000.50\""},
        LimitCase{"cohesion_1e300", ".FAM", FamiliesWithLine(kCohesion1, "1e300"), false, "famiglia 1, riga 16: \"1e300\"", "",
                  kMendFamilies},
        // The face within the chain's limits.
        LimitCase{"face_dip_120", ".PAR", "2.5\r\n0\r\n120\r\n0\r\n10\r\n5\r\n", false,
                  "planar_tetrahedron.PAR (riga 3: \"120\" inclinazione del fronte fuori dei limiti (da 0 a 90 gradi))", "",
                  kMendFace},
        LimitCase{"face_height_0", ".PAR", "2.5\r\n0\r\n90\r\n0\r\n10\r\n0\r\n", false,
                  "(riga 6: \"0\" altezza del fronte non maggiore di zero)"},
        // The block-pyramid code: one digit 0, 1 or 2 for each of the 3 families and one for the face.
        LimitCase{"code_9999", ".RJP", "9999\r\n 1 \r\n", false, "\"9999\"", "",
                  "Il codice della piramide di blocco deve avere una cifra 0, 1 o 2 per ogni famiglia"},
        LimitCase{"code_empty", ".RJP", "\r\n 1 \r\n", false, "planar_tetrahedron.RJP"},
        LimitCase{"code_without_face_digit", ".RJP", "000\r\n 1 \r\n", false, "\"000\""},
        LimitCase{"code_with_a_digit_too_many", ".RJP", "00110\r\n 1 \r\n", false, "\"00110\""},
        LimitCase{"code_with_digit_3", ".RJP", "0031\r\n 1 \r\n", false, "\"0031\""},
        LimitCase{"code_of_random_bytes", ".RJP", std::string(3000, '\x8F') + "\r\n 1 \r\n", false, "...\""},
        LimitCase{"code_with_twos", ".RJP", "0221\r\n 1 \r\n", true}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A file blksafe cannot write or clear (here a folder holds its name): the file, the system's
// reason and what to do; no report is left.
TEST(FilesNotWritten, AreToldWithWhatToDo) {
    const std::string freeTheFolder =
        "Rendere scrivibile la cartella del file indicato o liberare spazio sul disco, poi ripetere il calcolo "
        "dei blocchi.";
    for (const char* ext : {".FOR", ".FOS"}) {
        DataSetCopy ds("planar_tetrahedron", ext + 1);
        fs::remove(ds.Path(ext));
        fs::create_directories(ds.Path(ext) + "/inside");
        const auto outcome = ds.Run();
        ASSERT_FALSE(outcome.ok) << ext;
        EXPECT_NE(outcome.message.find(ds.Path(ext)), std::string::npos) << outcome.message;
        EXPECT_EQ(outcome.message.substr(outcome.message.rfind('\n') + 1), freeTheFolder) << outcome.message;
        EXPECT_TRUE(fs::is_directory(ds.Path(".FOS")) || !ds.Has(".FOS")) << ext;
    }
}

// Every number of a report line is finite: no "nan" or "inf" text anywhere.
void ExpectFiniteReport(const DataSetCopy& ds) {
    const std::string report = ds.Read(".FOS");
    EXPECT_EQ(report.find("nan"), std::string::npos);
    EXPECT_EQ(report.find("inf"), std::string::npos);
    EXPECT_EQ(report.substr(report.size() - 14), "#ENDDOCUMENT\r\n");
}

TEST(DegenerateRuns, InvalidSlidingCodesFallWithANote) {
    for (const char* code : {"9", "11", "123", "x"}) {
        DataSetCopy ds("planar_tetrahedron", code);
        ds.Write(".RJP", std::string("0011\r\n ") + code + " \r\n");
        ASSERT_TRUE(ds.Run().ok);
        const Report r = ReadReport(ds.Path(".FOS"));
        EXPECT_NE(
            std::find(r.lines.begin(), r.lines.end(),
                      "Il codice di scivolamento non indica uno o due piani di famiglie esistenti: i blocchi "
                      "sono considerati in caduta libera."),
            r.lines.end())
            << code;
        ASSERT_EQ(r.blocks.size(), 1u);
        EXPECT_EQ(r.blocks[0].bolt10, "200.00") << code; // the weight: bolts for a fall, not zero
        for (const FaceReport& f : r.blocks[0].faces) {
            EXPECT_EQ(f.sliding, "NO") << code;
        }
    }
}

TEST(DegenerateRuns, ParallelWedgePlanes) {
    // Families 1 and 3 of the tetrahedron given as a wedge: 1 and a copy of 1.
    DataSetCopy ds("planar_tetrahedron");
    std::string fam = ds.Read(".FAM");
    ds.Write(".RJP", "0011\r\n 13 \r\n");
    // Make family 3 parallel to family 1: replace its mean pole by family 1's.
    std::vector<std::string> lines;
    ASSERT_TRUE(orvelt::ReadTextLines(ds.Path(".FAM"), lines).ok());
    lines[10 + 12 + 2] = lines[10 + 2];
    lines[10 + 12 + 3] = lines[10 + 3];
    ASSERT_TRUE(orvelt::WriteTextLines(ds.Path(".FAM"), lines).ok());
    ASSERT_TRUE(ds.Run().ok);
    ExpectFiniteReport(ds);
    const Report r = ReadReport(ds.Path(".FOS"));
    for (const BlockReport& b : r.blocks) {
        EXPECT_EQ(b.factor, "non definito");
    }
}

// Deterministic random damage to the inputs: each run either writes a whole report of finite
// numbers or fails with a message and leaves none.
TEST(DamagedInputs, NeverCrashOrLeaveAPartialReport) {
    std::mt19937 random(20261214);
    const char* extensions[] = {".FAC", ".FAM", ".PAR", ".RJP"};
    const std::string alphabet = "0123456789.-+eE ,\r\n#x";
    DataSetCopy ds("overlapping_tetrahedra");
    std::vector<std::string> originals;
    for (const char* ext : extensions) {
        originals.push_back(ds.Read(ext));
    }
    for (int iteration = 0; iteration < 150; ++iteration) {
        const std::size_t which = random() % 4;
        std::string bytes = originals[which];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0:
                bytes[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                bytes.erase(at, 1 + random() % 8);
                break;
            default:
                bytes.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            }
        }
        ds.Write(extensions[which], bytes);
        const auto outcome = ds.Run();
        if (outcome.ok) {
            ExpectFiniteReport(ds);
        } else {
            EXPECT_FALSE(ds.Has(".FOS"));
            EXPECT_FALSE(outcome.message.empty());
        }
        ds.Write(extensions[which], originals[which]);
    }
}

} // namespace
