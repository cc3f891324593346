// Times the block-calculation chain (polyfeed, regsplit, blkgeom, blksafe) as orvelt32 runs it, on
// the example data set and on a pseudo-random map of 300 traces (the survey's limit) with the
// intersection count near 2500 points. The maps are computed once
// (feedlines or scatgen, then tracemap); each iteration runs the four programs in turn.
#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace orvelt;

// Six decimals, the precision of every coordinate and angle written into the .tri and .cvi inputs
// further down.
std::string FormatFixed6(double value) {
    return FormatFixed(value, 6);
}

// Runs program folder/name in `folder`, waits for it.
bool RunProgram(const fs::path& program, const fs::path& folder) {
    // The child moves into `folder` and runs the program there with no arguments; callers write
    // the run request and file list into that folder first. The result says only that the child
    // was waited for: its exit status, even 127, is not looked at, so callers judge success by the
    // files a program leaves.
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // _exit rather than exit keeps the child from running the parent's exit handlers or
        // flushing the parent's copied stdio buffers a second time.
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid;
}

// `root` holds everything and is removed at the end; `program` is the copy of the binaries, `data`
// the data-set folder, and `base` the data-set path without extension.
struct Setup {
    fs::path root, program, data;
    std::string base;
};

// A private program folder (with a language chosen) and a copy of the example data set.
Setup Prepare(const std::string& name) {
    Setup s;
    // The name and the process id keep concurrent runs apart; remove_all clears what an earlier
    // run with the same pair left behind.
    s.root = fs::temp_directory_path() / ("orvelt-bench-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(s.root);
    s.program = s.root / "prog";
    s.data = s.root / "dati";
    fs::create_directories(s.program);
    fs::create_directories(s.data);
    // Only the top level of the binary folder is copied, without its language.cfg, which is
    // replaced by one choosing language 1.
    for (const auto& entry : fs::directory_iterator(ORVELT_BIN_DIR))
        if (entry.is_regular_file() && entry.path().filename() != "language.cfg")
            fs::copy_file(entry.path(), s.program / entry.path().filename());
    std::ofstream(s.program / "language.cfg", std::ios::binary) << " 1 \r\n";
    for (const auto& entry : fs::directory_iterator(fs::path(ORVELT_SOURCE_DIR) / "examples" / "galleria"))
        fs::copy_file(entry.path(), s.data / entry.path().filename());
    s.base = (s.data / "galleria").string();
    // Answers for a message box of blkgeom when no block forms.
    std::string answers;
    // One answer a line, enough for every box blkgeom may open over all iterations of all
    // benchmarks.
    for (int i = 0; i < 100000; ++i)
        answers += "OK\n";
    std::ofstream(s.root / "answers.txt", std::ios::binary) << answers;
    // Set before any fork, so each program started by RunProgram inherits the script and Qt's
    // offscreen platform and needs no display.
    setenv("ORVELT_UI_SCRIPT", (s.root / "answers.txt").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return s;
}

// The trace maps of data set `base`: `preparer` (feedlines) then tracemap.
bool ComputeMaps(const Setup& s, const std::string& base, const char* preparer) {
    // Request, then file list, then the two programs in order; tracemap's .mr file is the only
    // proof of success, since RunProgram ignores exit codes.
    if (!WriteRunRequest(MakeRunRequest(base, 0), s.data.string()).ok())
        return false;
    if (!WriteEngineFileList(MakeTraceMapFileList(base), s.data.string()).ok())
        return false;
    if (!RunProgram(s.program / preparer, s.data) || !RunProgram(s.program / "tracemap", s.data))
        return false;
    return FileExists(base + ".mr");
}

// Everything before the loop is untimed, so the maps computed by the caller are not measured; each
// iteration times only the four programs and the file preparation they need.
void BlockChain(benchmark::State& state, const Setup& s, const std::string& base) {
    for (auto _ : state) {
        WriteRunRequest(MakeRunRequest(base, 0), s.data.string());
        WriteEngineFileList(MakeRegionSplitFileList(base), s.data.string());
        // Removing last iteration's outputs makes each iteration repeat the same work from the
        // same state, and makes the .FAC check below see only what this iteration's blkgeom wrote.
        for (const char* extension : {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR"})
            RemoveFileIfPresent(base + extension);
        for (const char* program : {"polyfeed", "regsplit", "blkgeom"})
            RunProgram(s.program / program, s.data);
        if (FileExists(base + ".FAC"))
            RunProgram(s.program / "blksafe", s.data);
    }
    // Both counters describe the last iteration's output only; a report line counts as a block
    // when it begins with "BLOCCO " (rfind at 0 is a prefix test).
    state.counters["report"] = FileExists(base + ".FOS") ? 1 : 0;
    std::vector<std::string> report;
    int blocks = 0;
    if (ReadTextLines(base + ".FOS", report))
        for (const auto& line : report)
            if (line.rfind("BLOCCO ", 0) == 0)
                ++blocks;
    state.counters["blocks"] = blocks;
}

void ExampleDataSet(benchmark::State& state) {
    const Setup s = Prepare("example");
    if (!ComputeMaps(s, s.base, "feedlines")) {
        state.SkipWithError("the trace maps of the example data set were not computed");
        return;
    }
    BlockChain(state, s, s.base);
    fs::remove_all(s.root);
}

// 300 surveyed traces, 100 in each family of the example, spread over the whole face; the
// pseudo-random data set made from them by scatgen's routine.
void PseudoRandomLargestMap(benchmark::State& state) {
    const Setup s = Prepare("random");
    outside::MapDataSet source;
    if (outside::ReadMapDataSet(s.base, source)) {
        state.SkipWithError("example data set not readable");
        return;
    }
    // A fixed seed gives the same map on every run; the top 53 bits of each draw give a uniform
    // value in [0, 1).
    std::mt19937_64 random(47);
    auto uniform = [&random](double low, double high) {
        return low + (high - low) * static_cast<double>(random() >> 11) * 0x1.0p-53;
    };
    const int families = source.families.familyCount;
    // Integer division: with three families 100 records each make 300; with seven, 42 each make
    // 294.
    const int perFamily = 300 / families;
    source.survey.records.clear();
    std::vector<dataset::FamilyRow> rows;
    source.families.members.assign(static_cast<std::size_t>(families), {});
    for (int k = 1; k <= families; ++k)
        for (int n = 0; n < perFamily; ++n) {
            dataset::SurveyRecord r;
            r.traceX = uniform(0, source.face.faceWidth);
            r.traceY = uniform(0, source.face.faceHeight);
            // The benchmark argument is the longest trace in tenths of a metre: Arg(65) gives
            // lengths from 3.25 to 6.5 m, Arg(110) from 5.5 to 11 m.
            r.traceLength = uniform(0.5, 1.0) * static_cast<double>(state.range(0)) / 10;
            source.survey.records.push_back(r);
            const auto& family = source.families.rows[static_cast<std::size_t>(k - 1)];
            dataset::FamilyRow row;
            row.polePlunge = family.familyPlunge;
            row.poleAngle = family.familyAngle;
            rows.push_back(row);
            // Rows are pushed in step with records, so record i has row i, and the member index is
            // 1-based (rows.size() after the push).
            source.families.members[static_cast<std::size_t>(k - 1)].push_back(static_cast<int>(rows.size()));
        }
    // Rows 1 to M keep the families' own values.
    for (int k = 1; k <= families; ++k) {
        // Row k describes family k whatever record it belongs to; with perFamily at least
        // `families`, these rows all belong to records of family 1.
        const auto& family = source.families.rows[static_cast<std::size_t>(k - 1)];
        auto& row = rows[static_cast<std::size_t>(k - 1)];
        row.familyPlunge = family.familyPlunge;
        row.familyAngle = family.familyAngle;
        row.friction = family.friction;
        row.cohesion = family.cohesion;
    }
    source.families.rows = rows;
    const auto digits = outside::FamilyDigits(source);
    const auto made = outside::MakePseudoRandomDataSet(source, *digits, 47);
    const std::string n = (s.data / "casuale").string();
    dataset::WriteSurveyFile(n + ".ril", made.survey);
    dataset::WriteFamiliesFile(n + ".FAM", made.families);
    dataset::WriteFaceParametersFile(n + ".PAR", source.face);
    WriteFileAtomic(n + ".RJP", source.pyramidBytes);
    WriteTextLines(n + ".tri", outside::TraceMapInputLines(made.map));
    // tracemap alone: the input is already there.
    WriteEngineFileList(MakeTraceMapFileList(n), s.data.string());
    RunProgram(s.program / "tracemap", s.data);
    if (!FileExists(n + ".mr")) {
        state.SkipWithError("tracemap left no maximum regions for the pseudo-random map");
        return;
    }
    std::vector<std::string> listing;
    ReadTextLines(n + ".tro", listing);
    for (const auto& line : listing)
        if (line.find("NUMERO DEI PUNTI FINALE=") != std::string::npos)
            state.counters["points"] = std::atof(line.substr(line.find('=') + 1).c_str());
    state.counters["traces"] = static_cast<double>(made.map.traces.size());
    BlockChain(state, s, n);
    // Setting ORVELT_BENCH_KEEP leaves the folder on disk for inspection.
    if (!std::getenv("ORVELT_BENCH_KEEP"))
        fs::remove_all(s.root);
}

// A trace map at the engines' input limits: 700 traces of 20 families (as scatgen could give) on
// the example's face, 40 x 20 m, traces 1.5 to 3.5 m long so that the map stays near
// 2500 points. The data set holds the 20 families and a code of all of them; the region-split
// input is the one polyfeed writes for it. Each iteration runs tracemap, regsplit, blkgeom and,
// when it leaves its wire frame, blksafe.
void SevenHundredTracesTwentyFamilies(benchmark::State& state) {
    const Setup s = Prepare("700");
    outside::MapDataSet source;
    if (outside::ReadMapDataSet(s.base, source)) {
        state.SkipWithError("example data set not readable");
        return;
    }
    std::mt19937_64 random(700);
    auto uniform = [&random](double low, double high) {
        return low + (high - low) * static_cast<double>(random() >> 11) * 0x1.0p-53;
    };
    const double pi = 3.14159265358979323846, rad = pi / 180;
    constexpr int kFamilies = 20, kTraces = 700;
    // Families: dip, dip direction; their rows in the families file.
    std::vector<std::array<double, 2>> planes;
    dataset::FamiliesFile families;
    std::string jp;
    for (int k = 0; k < kFamilies; ++k) {
        const double dip = uniform(30, 85), direction = uniform(0, 360);
        planes.push_back({dip, direction});
        dataset::FamilyRow row;
        // Pole from plane: plunge is 90 degrees less the dip, angle is 90 degrees less the dip
        // direction, kept in [0, 2 pi). Dip 60 towards 135 gives plunge 30 degrees (0.5236) and
        // angle -45 + 360 = 315 degrees (5.498).
        row.polePlunge = row.familyPlunge = pi / 2 - dip * rad;
        row.poleAngle = row.familyAngle = std::fmod(pi / 2 - direction * rad + 2 * pi, 2 * pi);
        row.friction = 30 * rad;
        row.cohesion = 0.5;
        families.rows.push_back(row);
        // Each family's only member is its own row, numbered from 1.
        families.members.push_back({k + 1});
        // One random digit, 0 or 1, per family; with the face digit 1 appended it forms the code
        // written to the .cvi and .RJP files.
        jp += static_cast<char>('0' + random() % 2);
    }
    families.familyCount = kFamilies;
    const double width = source.face.faceWidth, height = source.face.faceHeight;
    const double faceDip = source.face.faceDip * rad, faceDirection = source.face.faceDipDirection * rad;
    // The face's upward normal and its own axes: fx horizontal along the face, fy up the face,
    // both lying in the face plane.
    const std::array<double, 3> fn{std::sin(faceDip) * std::sin(faceDirection),
                                   std::sin(faceDip) * std::cos(faceDirection), std::cos(faceDip)};
    const std::array<double, 3> fx{-std::cos(faceDirection), std::sin(faceDirection), 0};
    const std::array<double, 3> fy{-std::cos(faceDip) * std::sin(faceDirection),
                                   -std::cos(faceDip) * std::cos(faceDirection), std::sin(faceDip)};
    const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const std::string n = (s.data / "mappa700").string();
    std::vector<std::string> tri{"1", "MAPPA DI 700 TRACCE", std::to_string(kFamilies), std::to_string(kTraces)};
    for (int t = 0; t < kTraces; ++t) {
        const int k = static_cast<int>(random() % kFamilies);
        const double d = planes[static_cast<std::size_t>(k)][0] * rad, a = planes[static_cast<std::size_t>(k)][1] * rad;
        const std::array<double, 3> pn{std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
        // The cross product of the family's normal with the face normal lies in both planes, so it
        // is the trace's direction; its projections on fx and fy, normalised, give that direction
        // in face coordinates.
        const std::array<double, 3> line{pn[1] * fn[2] - pn[2] * fn[1], pn[2] * fn[0] - pn[0] * fn[2],
                                         pn[0] * fn[1] - pn[1] * fn[0]};
        double dx = dot(line, fx), dy = dot(line, fy);
        const double l = std::hypot(dx, dy);
        dx /= l;
        dy /= l;
        // Since |dx| and |dy| are at most 1, a centre at least `half` from every edge keeps both
        // ends on the width x height face.
        const double half = uniform(1.5, 3.5) / 2, cx = uniform(half, width - half), cy = uniform(half, height - half);
        // One trace a line: both ends, then the family's number from 1.
        tri.push_back(FormatFixed6(cx - half * dx) + " " + FormatFixed6(cy - half * dy) + " " +
                      FormatFixed6(cx + half * dx) + " " + FormatFixed6(cy + half * dy) + " " +
                      std::to_string(k + 1));
    }
    std::vector<std::string> cvi{"MAPPA DI 700 TRACCE", std::to_string(kFamilies), "1"};
    tri.push_back(FormatFixed6(source.face.faceDip) + " " + FormatFixed6(source.face.faceDipDirection));
    for (const auto& p : planes) {
        tri.push_back(FormatFixed6(p[0]) + " " + FormatFixed6(p[1]));
        cvi.push_back(FormatFixed6(p[0]) + " " + FormatFixed6(p[1]));
    }
    cvi.push_back(FormatFixed6(source.face.faceDip) + " " + FormatFixed6(source.face.faceDipDirection));
    cvi.push_back(jp + "1");
    cvi.push_back("0");
    tri.push_back(jp);
    tri.push_back(std::string(kFamilies, '9'));
    WriteTextLines(n + ".tri", tri);
    WriteTextLines(n + ".cvi", cvi);
    dataset::WriteFamiliesFile(n + ".FAM", families);
    dataset::WriteFaceParametersFile(n + ".PAR", source.face);
    WriteTextLines(n + ".RJP", {jp + "1", " 0 "});
    fs::copy_file(s.base + ".tit", n + ".tit");

    // Records whether the last iteration's regsplit left its .cvx file, so that file is read only
    // when present.
    bool regions = false;
    for (auto _ : state) {
        // The .cvi is not removed here: it is written once above and stands in for polyfeed's
        // output, which this benchmark never runs.
        for (const char* extension : {".tro", ".p", ".mr", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR"})
            RemoveFileIfPresent(n + extension);
        WriteRunRequest(MakeRunRequest(n, 0), s.data.string());
        WriteEngineFileList(MakeTraceMapFileList(n), s.data.string());
        RunProgram(s.program / "tracemap", s.data);
        // The file list is rewritten for regsplit after tracemap has used its own.
        WriteEngineFileList(MakeRegionSplitFileList(n), s.data.string());
        RunProgram(s.program / "regsplit", s.data);
        RunProgram(s.program / "blkgeom", s.data);
        if (FileExists(n + ".FAC"))
            RunProgram(s.program / "blksafe", s.data);
        regions = FileExists(n + ".cvx");
    }
    std::vector<std::string> listing;
    ReadTextLines(n + ".tro", listing);
    int maxRegions = 0;
    for (const auto& line : listing) {
        if (line.find("NUMERO DEI PUNTI FINALE=") != std::string::npos)
            state.counters["points"] = std::atof(line.substr(line.find('=') + 1).c_str());
        // Each listing line beginning " MAX REG. N.=" counts as one maximum region.
        if (line.rfind(" MAX REG. N.=", 0) == 0)
            ++maxRegions;
    }
    state.counters["regions"] = maxRegions;
    std::vector<std::string> cvx;
    int convex = 0;
    if (regions && ReadTextLines(n + ".cvx", cvx))
        for (const auto& line : cvx)
            if (line.find("-1000000") != std::string::npos)
                convex += std::atoi(line.substr(10, 10).c_str());
    state.counters["convex_blocks"] = convex;
    state.counters["wire_frame"] = FileExists(n + ".FAC") ? 1 : 0;
    state.counters["report"] = FileExists(n + ".FOS") ? 1 : 0;
    if (!std::getenv("ORVELT_BENCH_KEEP"))
        fs::remove_all(s.root);
}

BENCHMARK(ExampleDataSet)->Unit(benchmark::kMillisecond)->Iterations(5);
// Trace lengths up to 6.5 m keep the blocks within blkgeom's 50; up to 11 m the map nears
// 2500 points and the chain ends at blkgeom's limit.
BENCHMARK(SevenHundredTracesTwentyFamilies)->Unit(benchmark::kMillisecond)->Iterations(3);
// Each argument becomes state.range(0) and so a separate run with its own trace lengths.
BENCHMARK(PseudoRandomLargestMap)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(65)->Arg(110);

} // namespace

BENCHMARK_MAIN();
