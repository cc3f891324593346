#include "base/textfile.h"
#include "plot/plotter.h"
#include "plot/varsub.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/temp_folder.h"

namespace orvelt::plot {
namespace {

using testing::PlotFixture;

// Draws `count` distinct segments with pen 2 (red), segment i from (i mod 100, i / 100 * 0.01) to
// one centimetre right of it.
void DrawSegments(Plotter& plotter, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        const double x = i % 100, y = (i / 100) * 0.01;
        plotter.Plot(x, y, 3);
        plotter.Plot(x + 1, y, 2);
    }
}

Segment Expected(int i) {
    const double x = i % 100, y = (i / 100) * 0.01;
    return {x, y, x + 1, y, testing::kRed, 0.1};
}

TEST(SpillFiles, ExactlyOneBlockWritesNoFile) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    DrawSegments(f.plotter, 0, 32000);
    f.plotter.Plot(0, 0, 999);
    EXPECT_EQ(f.plotter.SegmentCount(), 32000);
    EXPECT_EQ(f.plotter.SpillCount(), 0);
    EXPECT_EQ(f.sink.busyOn, 0);
}

TEST(SpillFiles, Segment32001StartsFileOneAndTheEndWritesTheRest) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    DrawSegments(f.plotter, 0, 32001);
    EXPECT_EQ(f.plotter.SegmentCount(), 1);
    EXPECT_EQ(f.plotter.SpillCount(), 1);
    EXPECT_EQ(f.plotter.Segments().Entry(1), Expected(32000));
    EXPECT_EQ(f.sink.busyOn, 1);
    EXPECT_EQ(f.sink.busyOff, 1);

    // File 1: the count line and six lines per segment, numbers with a point, CR LF.
    const std::filesystem::path file1 = f.plotter.Segments().SpillFilePath(1);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(file1.string(), lines).ok());
    ASSERT_EQ(lines.size(), 1u + 6u * 32000u);
    EXPECT_EQ(lines[0], "32000");
    const Segment s = Expected(150);
    const std::size_t at = 1 + 6 * 150;
    EXPECT_EQ(lines[at], FormatNumberDot(s.X1));
    EXPECT_EQ(lines[at + 1], "0.01");
    EXPECT_EQ(lines[at + 2], "51");
    EXPECT_EQ(lines[at + 4], "255");
    EXPECT_EQ(lines[at + 5], "0.1");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(file1.string(), bytes).ok());
    EXPECT_EQ(bytes.substr(0, 7), "32000\r\n");

    DrawSegments(f.plotter, 32001, 99);
    f.plotter.Plot(0, 0, 999);
    EXPECT_EQ(f.plotter.SpillCount(), 2);
    EXPECT_EQ(f.plotter.SegmentCount(), 100); // the block stays in memory
    ASSERT_TRUE(ReadTextLines(f.plotter.Segments().SpillFilePath(2).string(), lines).ok());
    EXPECT_EQ(lines[0], "100");
    EXPECT_EQ(lines.size(), 1u + 6u * 100u);

    // The redraw replays every segment in order, from the files, exactly once.
    f.plotter.PlotRedrawAll();
    ASSERT_EQ(f.sink.lines.size(), 32100u);
    for (int i = 0; i < 32100; i += 1) {
        const Segment e = Expected(i);
        const auto& got = f.sink.lines[static_cast<std::size_t>(i)];
        ASSERT_DOUBLE_EQ(got.x1, e.X1) << i;
        ASSERT_DOUBLE_EQ(got.y1, e.Y1) << i;
        ASSERT_DOUBLE_EQ(got.x2, e.X2) << i;
        ASSERT_EQ(got.colour, e.Colour) << i;
    }
    EXPECT_EQ(f.plotter.SegmentCount(), 100);
    EXPECT_EQ(f.plotter.SpillCount(), 2);
    EXPECT_TRUE(f.sink.failures.empty());
}

TEST(SpillFiles, RedrawWhileStillDrawingKeepsTheUnfinishedBlock) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    DrawSegments(f.plotter, 0, 32010);
    const Segment firstOfBlock = f.plotter.Segments().Entry(1);

    f.plotter.SetZoomMode(true);
    f.plotter.ZoomRectangle({0, 0}, {10, 10}); // the user zooms while the caller draws
    EXPECT_EQ(f.sink.lines.size(), 32010u);    // the spill file, then the unfinished block
    EXPECT_EQ(f.plotter.SegmentCount(), 10);
    EXPECT_EQ(f.plotter.Segments().Entry(1), firstOfBlock);

    // The caller goes on drawing with its pen and origin: everything is still recorded.
    EXPECT_FALSE(f.plotter.ReplayMode());
    DrawSegments(f.plotter, 32010, 90);
    f.plotter.Plot(0, 0, 999);
    EXPECT_EQ(f.plotter.SpillCount(), 2);
    f.plotter.PlotRedrawAll();
    ASSERT_EQ(f.sink.lines.size(), 32100u);
    EXPECT_DOUBLE_EQ(f.sink.lines.back().x1, Expected(32099).X1);
    EXPECT_DOUBLE_EQ(f.sink.lines.back().y1, Expected(32099).Y1);
}

TEST(SpillFiles, LiveInAPrivateFolderRemovedWithThePlotter) {
    std::filesystem::path folder;
    {
        PlotFixture f;
        f.plotter.PlotOpen(0, 0, 25, 19, 0);
        f.plotter.NewPen(2);
        DrawSegments(f.plotter, 0, 32001);
        const std::filesystem::path file1 = f.plotter.Segments().SpillFilePath(1);
        ASSERT_TRUE(std::filesystem::exists(file1));
        folder = file1.parent_path();
        EXPECT_EQ(file1.filename(), "plttmp1.tmp");
        EXPECT_NE(folder, std::filesystem::temp_directory_path());
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // Two plotters never share their files.
        PlotFixture other;
        other.plotter.PlotOpen(0, 0, 25, 19, 0);
        other.plotter.NewPen(2);
        DrawSegments(other.plotter, 0, 32001);
        EXPECT_NE(other.plotter.Segments().SpillFilePath(1).parent_path(), folder);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(SpillFiles, MissingFileIsReportedByTheRedraw) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    DrawSegments(f.plotter, 0, 32001);
    f.plotter.Plot(0, 0, 999);
    std::filesystem::remove(f.plotter.Segments().SpillFilePath(1));
    f.plotter.PlotRedrawAll();
    ASSERT_EQ(f.sink.failures.size(), 1u);
    EXPECT_EQ(f.sink.failures[0].text, Plotter::kSpillReadFailure);
}

TEST(SpillFiles, ReadBackWhatWasWritten) {
    const std::vector<Segment> written = {
        {1.5, -2.25, 3, 4.125, 16711680, 0.03}, {0, 0, 0, 0, 0, 0}, {-0.5, 12.1234567, 7, 8, 255, 0.1}};
    const orvelt::testing_support::UniqueTempFolder folder("orvelt_plot_spill");
    std::filesystem::path path = folder.path() / "roundtrip.tmp";
    ASSERT_TRUE(WriteSpillFile(path, written).ok());
    std::vector<Segment> read;
    ASSERT_TRUE(ReadSpillFile(path, read).ok());
    EXPECT_EQ(read, written);

    // A file shorter than its count line says is an error.
    ASSERT_TRUE(WriteFileAtomic(path.string(), "2\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n").ok());
    EXPECT_EQ(ReadSpillFile(path, read).code, StatusCode::EndOfFile);
    std::filesystem::remove(path);
}

} // namespace
} // namespace orvelt::plot

namespace orvelt::plot {
namespace {

// A program that ends with exit() (as a missing scripted answer ends it) without unwinding its
// plotter still leaves no spill folder behind.
TEST(SpillFiles, FolderIsRemovedWhenTheProgramEnds) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Neither the sink nor the plotter is ever destroyed: only the end of the program cleans up.
        // (Held by static pointers, so that a leak checker sees them reachable.)
        static RecordingSink* sink = std::make_unique<RecordingSink>().release();
        static Plotter* plotter = std::make_unique<Plotter>(*sink).release();
        plotter->SetPenTablePath(testing::Fixture("pens_no_margins.CFG"));
        plotter->PlotOpen(0, 0, 25, 19, 0);
        plotter->NewPen(2);
        for (int i = 0; i <= 32000; ++i) {
            plotter->Plot(0, 0, 3);
            plotter->Plot(1, 1, 2);
        }
        const std::string folder = plotter->Segments().SpillFilePath(1).parent_path().string() + "\n";
        if (::write(pipeEnds[1], folder.data(), folder.size()) < 0) {
            std::_Exit(1);
        }
        ::close(pipeEnds[1]);
        std::exit(3);
    }
    ::close(pipeEnds[1]);
    std::string folder;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        folder.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    ASSERT_FALSE(folder.empty());
    folder.pop_back();
    EXPECT_NE(folder.find("orvelt-plot-"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

} // namespace
} // namespace orvelt::plot
