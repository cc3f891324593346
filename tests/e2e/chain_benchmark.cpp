// Times the block-calculation chain (polyfeed, regsplit, blkgeom, blksafe) as orvelt32 runs it, on
// the example data set and on a pseudo-random map of 300 traces (the survey's limit) with the
// intersection count close to tracemap's limit of 2500 points. The maps are computed once
// (feedlines or scatgen, then tracemap); each iteration runs the four programs in turn.
#include "base/handover.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace orvelt;

// Runs program folder/name in `folder`, waits for it.
bool RunProgram(const fs::path& program, const fs::path& folder) {
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid;
}

struct Setup {
    fs::path root, program, data;
    std::string base;
};

// A private program folder (with a language chosen) and a copy of the example data set.
Setup Prepare(const std::string& name) {
    Setup s;
    s.root = fs::temp_directory_path() / ("orvelt-bench-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(s.root);
    s.program = s.root / "prog";
    s.data = s.root / "dati";
    fs::create_directories(s.program);
    fs::create_directories(s.data);
    for (const auto& entry : fs::directory_iterator(ORVELT_BIN_DIR))
        if (entry.is_regular_file() && entry.path().filename() != "language.cfg")
            fs::copy_file(entry.path(), s.program / entry.path().filename());
    std::ofstream(s.program / "language.cfg", std::ios::binary) << " 1 \r\n";
    for (const auto& entry : fs::directory_iterator(fs::path(ORVELT_SOURCE_DIR) / "examples" / "galleria"))
        fs::copy_file(entry.path(), s.data / entry.path().filename());
    s.base = (s.data / "galleria").string();
    // Answers for a message box of blkgeom when no block forms.
    std::string answers;
    for (int i = 0; i < 100000; ++i)
        answers += "OK\n";
    std::ofstream(s.root / "answers.txt", std::ios::binary) << answers;
    setenv("ORVELT_UI_SCRIPT", (s.root / "answers.txt").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return s;
}

// The trace maps of data set `base`: `preparer` (feedlines) then tracemap.
bool ComputeMaps(const Setup& s, const std::string& base, const char* preparer) {
    if (!WriteRunRequest(MakeRunRequest(base, 0), s.data.string()).ok())
        return false;
    if (!WriteEngineFileList(MakeTraceMapFileList(base), s.data.string()).ok())
        return false;
    if (!RunProgram(s.program / preparer, s.data) || !RunProgram(s.program / "tracemap", s.data))
        return false;
    return FileExists(base + ".mr");
}

void BlockChain(benchmark::State& state, const Setup& s, const std::string& base) {
    for (auto _ : state) {
        WriteRunRequest(MakeRunRequest(base, 0), s.data.string());
        WriteEngineFileList(MakeRegionSplitFileList(base), s.data.string());
        for (const char* extension : {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR"})
            RemoveFileIfPresent(base + extension);
        for (const char* program : {"polyfeed", "regsplit", "blkgeom"})
            RunProgram(s.program / program, s.data);
        if (FileExists(base + ".FAC"))
            RunProgram(s.program / "blksafe", s.data);
    }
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
    std::mt19937_64 random(47);
    auto uniform = [&random](double low, double high) {
        return low + (high - low) * static_cast<double>(random() >> 11) * 0x1.0p-53;
    };
    const int families = source.families.familyCount;
    const int perFamily = 300 / families;
    source.survey.records.clear();
    std::vector<dataset::FamilyRow> rows;
    source.families.members.assign(static_cast<std::size_t>(families), {});
    for (int k = 1; k <= families; ++k)
        for (int n = 0; n < perFamily; ++n) {
            dataset::SurveyRecord r;
            r.traceX = uniform(0, source.face.faceWidth);
            r.traceY = uniform(0, source.face.faceHeight);
            r.traceLength = uniform(0.5, 1.0) * static_cast<double>(state.range(0)) / 10;
            source.survey.records.push_back(r);
            const auto& family = source.families.rows[static_cast<std::size_t>(k - 1)];
            dataset::FamilyRow row;
            row.polePlunge = family.familyPlunge;
            row.poleAngle = family.familyAngle;
            rows.push_back(row);
            source.families.members[static_cast<std::size_t>(k - 1)].push_back(static_cast<int>(rows.size()));
        }
    // Rows 1 to M keep the families' own values.
    for (int k = 1; k <= families; ++k) {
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
    if (!std::getenv("ORVELT_BENCH_KEEP"))
        fs::remove_all(s.root);
}

BENCHMARK(ExampleDataSet)->Unit(benchmark::kMillisecond)->Iterations(5);
// Trace lengths up to 6.5 m keep the blocks within blkgeom's 50; up to 11 m the map comes close to
// tracemap's 2500 points and the chain ends at blkgeom's limit.
BENCHMARK(PseudoRandomLargestMap)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(65)->Arg(110);

} // namespace

BENCHMARK_MAIN();
