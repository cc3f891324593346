// famgen on one data set, both modes. Generate mode: the survey B.RIL to poles, the cluster
// hierarchy with its level files (for surveys of up to kMostPolesForHierarchy records, to keep the
// run short), the level file the user picks (the second part, when there is one, stands for a
// damaged one), the families refined within a maximum angle, B.FAM and the cluster report B.TBF.
// Draw mode: the families file B.FAM of the third part and its plot. B.tit is the fourth part. The
// parts are cut by the file separator; a missing part is a missing file; the size of the input
// picks the linkage, the level, the family count and the maximum angle.
#include "base/textfile.h"
#include "dataset/familiesfile.h"
#include "famgen/famgen_core.h"
#include "famgen/famgen_files.h"
#include "famgen/families_plot.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>

namespace {

using namespace orvelt;
using fuzz::Require;

constexpr int kMostPolesForHierarchy = 60;

bool FinitePole(const famgen::Pole& pole) {
    return fuzz::Finite(pole.plunge) && fuzz::Finite(pole.angle);
}

// Every pole 1..poleCount at most once in the level (exactly once when `whole`).
bool Partition(const famgen::Level& level, int poleCount, bool whole) {
    std::vector<int> seen(static_cast<std::size_t>(poleCount) + 1, 0);
    for (const auto& cluster : level)
        for (int pole : cluster) {
            if (pole < 1 || pole > poleCount)
                return false;
            ++seen[static_cast<std::size_t>(pole)];
        }
    for (int p = 1; p <= poleCount; ++p)
        if (seen[static_cast<std::size_t>(p)] > 1 || (whole && seen[static_cast<std::size_t>(p)] == 0))
            return false;
    return true;
}

class CheckedCalls : public famgen::PlotCalls {
public:
    void Plot(double x, double y, int) override { Require(fuzz::Finite(x) && fuzz::Finite(y)); }
    void Symbol(double x, double y, double height, std::string_view, double angle, int) override {
        Require(fuzz::Finite(x) && fuzz::Finite(y) && fuzz::Finite(height) && fuzz::Finite(angle));
    }
    void NewPen(int) override {}
};

void GenerateMode(const std::string& folder, const std::string& base, std::string_view input,
                  std::optional<std::string_view> levelFile) {
    const famgen::Translator same = [](std::string_view t) { return std::string(t); };
    famgen::FamgenTables tables;
    if (!famgen::ReadSurveyPoles(base, tables).ok())
        return;
    const int poleCount = static_cast<int>(tables.poles.size());
    Require(poleCount <= famgen::kMaxPoles);
    Require(tables.friction.size() == tables.poles.size() && tables.cohesion.size() == tables.poles.size());
    for (std::size_t i = 0; i < tables.poles.size(); ++i)
        Require(FinitePole(tables.poles[i]) && fuzz::Finite(tables.friction[i]) && fuzz::Finite(tables.cohesion[i]));
    if (poleCount == 0)
        return;

    const auto linkage = static_cast<famgen::Linkage>(1 + input.size() % 3);
    if (poleCount <= kMostPolesForHierarchy) {
        std::size_t levels = 0;
        const Status built = famgen::BuildClusterHierarchy(
            tables.poles, linkage, [&](const famgen::Level& level, std::optional<int> merged) {
                ++levels;
                Require(Partition(level, poleCount, true));
                Require(static_cast<int>(level.size()) == poleCount + 1 - static_cast<int>(levels));
                Require(!merged || (*merged >= 1 && *merged <= static_cast<int>(level.size())));
                Require(famgen::WriteLevelFile(folder, level).ok());
                famgen::Level back;
                Require(famgen::ReadLevelFile(folder, static_cast<int>(level.size()), poleCount, back).ok());
                Require(back == level);
                return Status::Success();
            });
        Require(built.ok() && levels == static_cast<std::size_t>(poleCount));
    }

    // The level the user picks, read back from its file.
    const int n = 1 + static_cast<int>((input.size() / 3) % static_cast<std::size_t>(poleCount));
    if (levelFile)
        fuzz::PutScratchFile(famgen::LevelFileName(n), levelFile);
    famgen::Level level;
    if (!famgen::ReadLevelFile(folder, n, poleCount, level).ok() || level.empty())
        return;
    for (const auto& cluster : level)
        for (int pole : cluster)
            Require(pole >= 1 && pole <= poleCount);
    const std::vector<int> ranking = famgen::RankClusters(level);
    Require(ranking.size() == level.size());
    const int most = std::min<int>(static_cast<int>(level.size()), 20);
    const int k = 1 + static_cast<int>((input.size() / 7) % static_cast<std::size_t>(most));
    const std::vector<famgen::Pole> means = famgen::FirstMeans(tables.poles, level, ranking, k);
    for (const auto& mean : means)
        Require(FinitePole(mean));
    const double angles[] = {0, 10, 30, 90};
    const double maxAngle = famgen::MaxAngleRadians(angles[(input.size() / 11) % 4]);
    tables.families = famgen::RefineFamilies(tables.poles, level, ranking, k, means, maxAngle);
    Require(tables.families.members.size() == tables.families.means.size());
    for (const auto& mean : tables.families.means)
        Require(FinitePole(mean));
    for (const auto& members : tables.families.members)
        for (int pole : members)
            Require(pole >= 1 && pole <= poleCount);

    // A family left without poles has no figures: the program asks the angle again, and the
    // writer refuses it.
    if (!famgen::FamiliesWithoutPoles(tables.families).empty()) {
        Require(!famgen::WriteFamgenFamilies(base, tables).ok());
        return;
    }

    // The files: B.FAM reads back as the families it was written from, B.TBF is a report.
    Require(famgen::WriteFamgenFamilies(base, tables).ok());
    for (std::size_t f = 0; f < tables.familyFriction.size(); ++f)
        Require(fuzz::Finite(tables.familyFriction[f]) && fuzz::Finite(tables.familyCohesion[f]));
    std::string bytes;
    Require(ReadFileBytes(base + ".FAM", bytes).ok());
    dataset::FamiliesFile file;
    Require(dataset::ReadFamiliesText(bytes, "B.FAM", file, dataset::FamiliesScope::Whole).ok());
    famgen::FamgenTables back;
    Require(famgen::ReadFamgenFamilies(base, back).ok());
    Require(back.families.members == tables.families.members);
    Require(famgen::WriteClusterReport(base, tables, same).ok());
    fuzz::CheckPrintedReport(base + ".TBF", input);
}

void DrawMode(const std::string& base) {
    const famgen::Translator same = [](std::string_view t) { return std::string(t); };
    famgen::FamgenTables tables;
    if (!famgen::ReadFamgenFamilies(base, tables).ok())
        return;
    for (const auto& pole : tables.poles)
        Require(FinitePole(pole));
    for (const auto& mean : tables.families.means)
        Require(FinitePole(mean));
    famgen::PolesOfNoFamily(tables);
    CheckedCalls calls;
    famgen::DrawFamiliesPlot(tables, calls, same);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const auto parts = fuzz::SplitFiles(input, 4);
    fuzz::ClearScratch();
    const std::string& folder = fuzz::ScratchFolder();
    const std::string base = folder + "/B";
    fuzz::PutScratchFile("B.RIL", parts[0]);
    fuzz::PutScratchFile("B.tit", parts[3]);
    GenerateMode(folder, base, input, parts[1]);

    fuzz::ClearScratch();
    fuzz::PutScratchFile("B.FAM", parts[2]);
    fuzz::PutScratchFile("B.tit", parts[3]);
    DrawMode(base);
    return 0;
}
