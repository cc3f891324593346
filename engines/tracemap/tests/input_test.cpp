// The run's reading of its input and its stops: edge cases of the files, malformed inputs (each
// ends with a message, the final summary and no crash), and a bounded fuzz of the reader.
#include "base/numbers.h"
#include "engines/tracemap/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace orvelt::tracemap {
namespace {

using testing::RunText;

std::string Join(const std::vector<std::string>& lines) {
    return testing::Crlf(lines);
}

// A valid header with one crossing-free trace and the face and family lines.
std::vector<std::string> Header(int nfam) {
    std::vector<std::string> lines{"5", "PROVA", std::to_string(nfam), "1", "0 0 1 1 1", "90 0"};
    for (int f = 0; f < nfam; ++f)
        lines.push_back("45 " + std::to_string(10 * f));
    return lines;
}

TEST(TracemapInput, EmptyInputWritesNothing) {
    const RunOutput out = RunText("");
    EXPECT_TRUE(out.listing.empty());
    EXPECT_TRUE(out.points.empty());
    EXPECT_TRUE(out.regions.empty());
}

TEST(TracemapInput, FirstCodeLineWithANine) {
    auto lines = Header(3);
    lines.push_back("029");
    const RunOutput out = RunText(Join(lines));
    const std::vector<std::string> expected{
        " ** ANALISI N.    1 N. ANALISI (LETTA)    5",
        std::string("PROVA").append(75, ' '),
        " N. TRACCE=    1",
        " N. TRACCIA, COORDINATE, IPLAN",
        "    1      0.0000      0.0000           1.0000      1.0000    1",
        " PARETE DI RILEVAMENTO: DIP=   90.00 DIPDIR=    0.00",
        " SET DI DISC. N.    1 DIP=   45.00 DIPDIR=    0.00",
        " SET DI DISC. N.    2 DIP=   45.00 DIPDIR=   10.00",
        " SET DI DISC. N.    3 DIP=   45.00 DIPDIR=   20.00",
        " * JPCOD  029",
        "",
        " ----------------------------------",
        " AREA MAX. TRA LE REG. MAX. DEI VARI CODICI -0.10000000E+20",
        " CORRISPONDENTE AL MAPCOD=  999",
    };
    EXPECT_EQ(out.listing, expected);
    EXPECT_TRUE(out.points.empty());
    EXPECT_TRUE(out.regions.empty());
}

TEST(TracemapInput, MoreThanTenFamiliesContinueTheCodeEcho) {
    auto lines = Header(12);
    lines.push_back("010101010120");
    lines.push_back("           9");
    const RunOutput out = RunText(Join(lines));
    auto has = [&](const std::string& line) {
        return std::find(out.listing.begin(), out.listing.end(), line) != out.listing.end();
    };
    EXPECT_TRUE(has(" * JPCOD  0101010101"));
    EXPECT_TRUE(has(" * JPCOD  20"));
    EXPECT_TRUE(has(" * MAPCOD  0101010101"));
    EXPECT_TRUE(has(" * MAPCOD  20"));
    EXPECT_TRUE(has(" N. FAMIGLIE DI FRATTURE= 12 MAPCODE=010101010120"));
    EXPECT_TRUE(has(" * JPCOD  0000000000"));
    EXPECT_TRUE(has(" * JPCOD  09"));
    EXPECT_EQ(out.listing.back(), " CORRISPONDENTE AL MAPCOD=  999999999999");
}

TEST(TracemapInput, CountsOverTheirLimitsStopWithTheNotice) {
    const RunOutput families = RunText(Join({"1", "T", "21", "0"}));
    const std::vector<std::string> notice{" DATI  21 SISTEMI DI FRATTURE"
                                          "N. MAX PREVISTO=  20",
                                          " --> STOP"};
    EXPECT_EQ(families.console, notice);
    // The notice, what to do, the final summary.
    ASSERT_EQ(families.listing.size(), 2u + 2u + 1u + 4u);
    EXPECT_EQ(families.listing[2], notice[0]);
    EXPECT_EQ(families.listing[4], " tracemap: al massimo 20 famiglie di discontinuita'; riunire o togliere "
                                   "famiglie e ripetere il calcolo");
    EXPECT_EQ(families.listing.back(), " CORRISPONDENTE AL MAPCOD=  99999999999999999999");

    const RunOutput traces = RunText(Join({"1", "T", "2", "701"}));
    EXPECT_EQ(traces.console,
              (std::vector<std::string>{" DATE 701 TRACCE DI FRATTURE  N. MAX. PREVISTO= 700", " -->STOP"}));
    EXPECT_EQ(traces.listing[traces.listing.size() - 5],
              " tracemap: al massimo 700 tracce; ridurre le tracce o dividere la parete in parti e ripetere "
              "il calcolo");
    EXPECT_EQ(traces.listing.back(), " CORRISPONDENTE AL MAPCOD=  99");
}

struct Malformed {
    const char* name;
    std::vector<std::string> lines;
    const char* message; // a line the listing must hold
};

class MalformedInput : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedInput, EndsWithMessageAndSummary) {
    const Malformed& c = GetParam();
    const RunOutput out = RunText(Join(c.lines));
    ASSERT_GE(out.listing.size(), 5u);
    // The message, what to do, the final summary.
    ASSERT_GE(out.listing.size(), 6u);
    EXPECT_EQ(out.listing[out.listing.size() - 6], c.message);
    EXPECT_EQ(out.listing[out.listing.size() - 5], kInputAdvice);
    EXPECT_EQ(out.listing[out.listing.size() - 3], " ----------------------------------");
    EXPECT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=  ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedInput,
    ::testing::Values(
        Malformed{"truncated_traces",
                  {"1", "T", "2", "3", "0 0 1 1 1", "2 2"},
                  " FINE DEL FILE DI INPUT PRIMA DI: COORDINATE DELLE TRACCE --> STOP"},
        Malformed{"letters_in_a_number",
                  {"1", "T", "2", "1", "0 0 1x 1 1", "90 0", "1 1", "1 1", "00", "99"},
                  " DATO NON NUMERICO O NON VALIDO IN: COORDINATE DELLE TRACCE --> STOP"},
        Malformed{"letters_in_the_family_count",
                  {"1", "T", "due"},
                  " DATO NON NUMERICO O NON VALIDO IN: N. SISTEMI DI FRATTURE --> STOP"},
        Malformed{"not_finite",
                  {"1", "T", "2", "1", "0 0 1E999 1 1", "90 0", "1 1", "1 1", "00", "99"},
                  " DATO NON NUMERICO O NON VALIDO IN: COORDINATE DELLE TRACCE --> STOP"},
        Malformed{"missing_nine_line",
                  {"1", "T", "2", "1", "0 0 1 1 1", "90 0", "1 1", "1 1", "00"},
                  " MANCA LA RIGA FINALE DEI CODICI (CON 9) --> STOP"},
        Malformed{"family_out_of_range",
                  {"1", "T", "2", "2", "0 0 1 1 1", "0 1 1 0 3", "90 0", "1 1", "1 1", "9"},
                  " TRACCIA N.    2 CON IPLAN=      3.00 FUORI DAI LIMITI 1 -  2 --> STOP"},
        Malformed{"family_zero",
                  {"1", "T", "2", "1", "0 0 1 1 0", "90 0", "1 1", "1 1", "9"},
                  " TRACCIA N.    1 CON IPLAN=      0.00 FUORI DAI LIMITI 1 -  2 --> STOP"},
        Malformed{"no_families", {"1", "T", "0", "1"}, " N. SISTEMI DI FRATTURE=    0 MINORE DI 1 --> STOP"},
        Malformed{"negative_trace_count", {"1", "T", "2", "-4"}, " N. TRACCE=   -4 NEGATIVO --> STOP"},
        Malformed{"bad_code_digit",
                  {"1", "T", "2", "1", "0 0 1 1 1", "90 0", "1 1", "1 1", "05", "99"},
                  " CODICE CON CIFRA NON AMMESSA IN COLONNA  2 --> STOP"},
        Malformed{"missing_title", {"1"}, " FINE DEL FILE DI INPUT PRIMA DI: TITOLO --> STOP"},
        Malformed{"missing_family_line",
                  {"1", "T", "2", "0", "90 0", "1 1"},
                  " FINE DEL FILE DI INPUT PRIMA DI: GIACITURA DEL SET  2 --> STOP"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TracemapInput, BlankCodeColumnsReadAsZero) {
    // The square 0..10 with both horizontal traces in family 1 and both vertical ones in family 2:
    // no code keeps it, since one of each pair always faces outwards. An empty line is code 00,
    // " 1" is code 01.
    const std::vector<std::string> lines{"1",
                                         "T",
                                         "2",
                                         "4",
                                         "-1 0 11 0 1",
                                         "-1 10 11 10 1",
                                         "0 -1 0 11 2",
                                         "10 -1 10 11 2",
                                         "90 0",
                                         "1 1",
                                         "1 1",
                                         "",
                                         " 1",
                                         "01",
                                         "9"};
    RunDetails details;
    const RunOutput out = RunText(Join(lines), &details);
    ASSERT_EQ(details.regionsPerCode.size(), 3u);
    for (const auto& regions : details.regionsPerCode)
        EXPECT_TRUE(regions.empty());
    EXPECT_EQ(std::count(out.listing.begin(), out.listing.end(), " * JPCOD  00"), 1);
    EXPECT_EQ(std::count(out.listing.begin(), out.listing.end(), " * JPCOD  01"), 2);
    EXPECT_EQ(out.listing.back(), " CORRISPONDENTE AL MAPCOD=  99");
}

TEST(TracemapInput, TiesKeepTheEarlierCode) {
    // A square region: bottom family 1 (upper), top family 3 (lower), left 2 (+x = upper), right 4
    // (lower); family 5 has no trace, so codes 01010 and 01011 give the same area 100.
    const std::vector<std::string> lines{
        "1",   "T",   "5",   "4",   "-1 0 11 0 1", "-1 10 11 10 3", "0 -1 0 11 2", "10 -1 10 11 4", "90 0",
        "1 1", "1 1", "1 1", "1 1", "1 1",         "00110",         "00111",       "99999"};
    const RunOutput out = RunText(Join(lines));
    EXPECT_EQ(out.listing[out.listing.size() - 2],
              " AREA MAX. TRA LE REG. MAX. DEI VARI CODICI  0.10000000E+03");
    EXPECT_EQ(out.listing.back(), " CORRISPONDENTE AL MAPCOD=  00110");
}

// Deterministic mutations of a valid input: whatever the bytes, the run ends cleanly, with the
// final summary; a line that says the run stops is its last record before the summary and what
// to do.
TEST(TracemapInputFuzz, MutatedInputsNeverCrash) {
    const std::string seed = testing::ReadBytes(testing::FixturePath("triangle_with_inner_trace.tri")) +
                             testing::ReadBytes(testing::FixturePath("two_parts_in_one_map.tri"));
    ASSERT_FALSE(seed.empty());
    std::mt19937 random(20261214);
    const std::string alphabet = "0123456789 ,.-+eEdD9\r\nx";
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string text = seed.substr(0, seed.size() / 2 + random() % (seed.size() / 2));
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.erase(at, 1 + random() % 5);
                break;
            case 2:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            default:
                text.insert(at, text.substr(at, random() % 40));
                break;
            }
        }
        const RunOutput out = RunText(text);
        if (out.listing.empty())
            continue;
        ASSERT_GE(out.listing.size(), 4u) << "iteration " << iteration;
        EXPECT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=", 0), 0u)
            << "iteration " << iteration << ": " << out.listing.back();
        for (std::size_t k = 0; k + 4 < out.listing.size(); ++k) {
            const std::string& line = out.listing[k];
            if (line.find("->STOP") == std::string::npos && line.find("-> STOP") == std::string::npos)
                continue;
            // What follows a stop: a notice's second line or the two points of the angle stop,
            // what to do, the summary.
            std::size_t advice = k + 1;
            if (advice < out.listing.size() &&
                (out.listing[advice] == " -->STOP" || out.listing[advice] == " --> STOP" ||
                 out.listing[advice].rfind(" P1=", 0) == 0))
                ++advice;
            EXPECT_EQ(advice + 5, out.listing.size()) << "iteration " << iteration << ": " << line;
            EXPECT_EQ(out.listing[advice].rfind(" tracemap: ", 0), 0u) << "iteration " << iteration;
            break;
        }
    }
}

} // namespace
} // namespace orvelt::tracemap

namespace orvelt::tracemap {
namespace {

// A scratch store that loses its graph copy.
class LosingScratch final : public ScratchStore {
public:
    bool SaveTraces(const std::vector<Trace>& t) override { return memory_.SaveTraces(t); }
    std::optional<std::vector<Trace>> LoadTraces() override { return memory_.LoadTraces(); }
    bool SaveGraph(const NodeGraph&) override { return true; }
    std::optional<NodeGraph> LoadGraph() override { return std::nullopt; }

private:
    MemoryScratch memory_;
};

TEST(TracemapInput, LostScratchCopyEndsWithMessageAndSummary) {
    LosingScratch scratch;
    const RunOutput out =
        RunTracemap(SplitLines(testing::ReadBytes(testing::FixturePath("l_shaped_cell.tri"))), scratch);
    ASSERT_GE(out.listing.size(), 6u);
    EXPECT_EQ(out.listing[out.listing.size() - 6], " ERRORE NEL FILE DI LAVORO DEL GRAFO --> STOP");
    EXPECT_EQ(out.listing[out.listing.size() - 5], kScratchAdvice);
    EXPECT_EQ(out.listing.back(), " CORRISPONDENTE AL MAPCOD=  99999");
}

} // namespace
} // namespace orvelt::tracemap

namespace orvelt::tracemap {
namespace {

// A ladder of 250 rungs between two rails inside a frame: the blocks above and below the rails
// are absorbed and the band between them is a region of 505 contour nodes, beyond the least
// contour table of 400: the table grows with the graph and both codes write the region.
TEST(TracemapLimits, ContourOverFourHundredNodesIsWrittenWhole) {
    std::vector<std::string> lines{"1",
                                   "SCALA",
                                   "7",
                                   "256",
                                   "-11 -10 311 -10 1",
                                   "-11 10 311 10 2",
                                   "-10 -11 -10 11 3",
                                   "310 -11 310 11 4",
                                   "-11 1 311 1 5",
                                   "-11 2 311 2 6"};
    for (int k = 1; k <= 250; ++k)
        lines.push_back(std::to_string(k) + " 0.5 " + std::to_string(k) + " 2.5 7");
    lines.push_back("90 0");
    for (int f = 0; f < 7; ++f)
        lines.push_back("45 0");
    lines.insert(lines.end(), {"1001010", "1001010", "9999999"});
    const RunOutput out = RunText(Join(lines));
    EXPECT_TRUE(out.console.empty());
    // One region of each code: the band, 505 nodes (closing node counted: 2 x 252 corners on the
    // rails, the closing repeat), 320 x 1 m.
    std::vector<int> nodeCounts;
    for (const std::string& l : out.listing)
        if (l.rfind(" MAX REG. N.=", 0) == 0)
            nodeCounts.push_back(std::stoi(l.substr(29, 5)));
    EXPECT_EQ(nodeCounts, (std::vector<int>{505, 505}));
    EXPECT_EQ(out.listing[out.listing.size() - 2],
              " AREA MAX. TRA LE REG. MAX. DEI VARI CODICI  0.32000000E+03");
}

// Coordinates that the fixed-column files cannot carry are refused before any arithmetic.
TEST(TracemapLimits, CoordinatesBeyondTheFileFieldsAreRefused) {
    for (const char* bad : {"1E16", "-10000", "100000", "1.7E308"}) {
        SCOPED_TRACE(bad);
        const std::string text =
            Join({"1", "FUORI", "2", "2", "0 0 4 4 1", std::string("0 4 ") + bad + " 0 2", "90 0", "45 0",
                  "45 90", "01", "99"});
        const RunOutput out = RunText(text);
        ASSERT_GE(out.listing.size(), 6u);
        EXPECT_EQ(out.listing[out.listing.size() - 6].rfind(" TRACCIA N.    2 CON COORDINATA=", 0), 0u);
        EXPECT_NE(
            out.listing[out.listing.size() - 6].find("FUORI DAI LIMITI -9999.9999 - 99999.9999 --> STOP"),
            std::string::npos)
            << out.listing[out.listing.size() - 6];
        EXPECT_TRUE(out.points.empty());
        EXPECT_TRUE(out.regions.empty());
    }
}

} // namespace
} // namespace orvelt::tracemap

namespace orvelt::tracemap {
namespace {

// Traces through one point, as many as the table of a point holds and one more: the 26th stops
// the run with the record, what to do and the final summary.
TEST(TracemapLimits, TwentySixTracesThroughOnePointStopWithAdviceAndSummary) {
    for (int count : {25, 26}) {
        SCOPED_TRACE(count);
        std::vector<std::string> lines{"1", "STELLA", "1", std::to_string(count)};
        const double pi = 3.14159265358979323846;
        for (int k = 0; k < count; ++k) {
            const double a = pi * k / count;
            lines.push_back(FormatShortest(-std::cos(a)) + " " + FormatShortest(-std::sin(a)) + " " +
                            FormatShortest(std::cos(a)) + " " + FormatShortest(std::sin(a)) + " 1");
        }
        lines.insert(lines.end(), {"90 0", "45 0", "0", "9"});
        const RunOutput out = RunText(Join(lines));
        ASSERT_GE(out.listing.size(), 6u);
        EXPECT_EQ(out.listing.back(), " CORRISPONDENTE AL MAPCOD=  9");
        if (count == 25) {
            EXPECT_TRUE(out.console.empty());
            continue;
        }
        const std::string record = " *** # tracce concorrenti in NP=    1 >mxtrpn=   25 -> STOP";
        EXPECT_EQ(out.console, std::vector<std::string>{record});
        EXPECT_EQ(out.listing[out.listing.size() - 6], record);
        EXPECT_EQ(
            out.listing[out.listing.size() - 5],
            " tracemap: al massimo 25 tracce per un punto di intersezione; spostare di qualche millimetro "
            "alcune delle tracce che vi concorrono e ripetere il calcolo");
        EXPECT_TRUE(out.points.empty());
    }
}

} // namespace
} // namespace orvelt::tracemap
