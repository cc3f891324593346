// Start-up time of blkgeom and blksafe as the block calculation runs them: a whole run of each
// program on a data set of one small block, in a private program folder. A run that succeeds shows
// nothing, so the window system should not be started at all; tracemap on an empty map is timed
// beside them as the measure of a program without one.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool RunProgram(const fs::path& program, const fs::path& folder) {
    const pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The planar tetrahedron of blksafe's tests as regsplit would write it, and the files around it.
struct Folder {
    fs::path root, program, data;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "orvelt-startup-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        program = root / "prog";
        data = root / "dati";
        fs::create_directories(program);
        fs::create_directories(data);
        for (const char* name : {"blkgeom", "blksafe", "tracemap", "texts01.txt", "texts47.txt"}) {
            fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, program / name);
        }
        WriteFile(program / "language.cfg", " 1 \r\n");
        const fs::path fixtures =
            fs::path(ORVELT_SOURCE_DIR) / "blocks/blksafe/tests/fixtures/planar_tetrahedron";
        for (const char* extension : {".FAM", ".PAR", ".RJP", ".tit"}) {
            fs::copy_file(fixtures / (std::string("planar_tetrahedron") + extension),
                          data / (std::string("B") + extension));
        }
        const char* corners[4] = {"     0.00000000     0.00000000     0.00000000\r\n",
                                  "     4.00000000     0.00000000     0.00000000\r\n",
                                  "     0.00000000     0.00000000     3.00000000\r\n",
                                  "     0.00000000    -4.00000000     3.00000000\r\n"};
        const int faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
        std::string cvx = "    1\r\n    4\r\n";
        for (const auto& face : faces) {
            cvx += "    3\r\n";
            for (int corner : face) {
                cvx += corners[corner];
            }
        }
        WriteFile(data / "B.cvx", cvx + "  -1000000         1         1\r\n");
        WriteFile(data / "temporan", (data / "B").string() + "\r\n0\r\n 1 \r\n 0 \r\n");
        // tracemap's file list and an empty map: it starts, reads, writes its listing and ends.
        WriteFile(data / "orvname", (data / "B.tri").string() + "\r\n" + (data / "B.tro").string() + "\r\n" +
                                        (data / "B.p").string() + "\r\n" + (data / "B.mr").string() + "\r\n");
        WriteFile(data / "B.tri", "");
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void BM_BlkgeomRun(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        RunProgram(folder.program / "blkgeom", folder.data);
    }
    if (!fs::exists(folder.data / "B.FAC")) {
        state.SkipWithError("blkgeom left no wire frame");
    }
}
BENCHMARK(BM_BlkgeomRun)->Unit(benchmark::kMillisecond);

void BM_BlksafeRun(benchmark::State& state) {
    Folder folder;
    RunProgram(folder.program / "blkgeom", folder.data);
    for (auto _ : state) {
        RunProgram(folder.program / "blksafe", folder.data);
    }
    if (!fs::exists(folder.data / "B.FOS")) {
        state.SkipWithError("blksafe left no report");
    }
}
BENCHMARK(BM_BlksafeRun)->Unit(benchmark::kMillisecond);

void BM_TracemapRun(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        RunProgram(folder.program / "tracemap", folder.data);
    }
}
BENCHMARK(BM_TracemapRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
