// Every way the suite prints to a PDF (a plot of orvelt32, famgen's families plot, solidview's page,
// a report's quick print), beside the data set or at the path of ORVELT_PRINT_PDF, over an earlier
// PDF that a print without a limit made whole: under the system's file-size limit, on a full file
// system and in a folder of a read-only file system the print tells one box with the PDF and the
// reason, leaves the earlier PDF byte for byte and no temporary file.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvelt::testing_support::FilesOf;
using orvelt::testing_support::ProgramFolder;
using orvelt::testing_support::ReadAll;
using orvelt::testing_support::WriteAll;

// What a small reader of the PDF format finds in a file: the header, the end-of-file marker after
// "startxref" and an offset that points at the cross-reference table, and the pages (the /Count of
// the catalogue's page tree, and the page objects themselves).
struct PdfShape {
    bool whole = false;
    long count = -1;
    long pageObjects = 0;
};

std::optional<long> NumberAfter(const std::string& text, const std::string& key, std::size_t from = 0) {
    const std::size_t at = text.find(key, from);
    if (at == std::string::npos) return std::nullopt;
    std::size_t i = at + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
    long value = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        digits = true;
    }
    return digits ? std::optional<long>(value) : std::nullopt;
}

// The start of object `number` ("n 0 obj" at the start of a line).
std::size_t ObjectAt(const std::string& pdf, long number) {
    const std::string head = std::to_string(number) + " 0 obj";
    for (std::size_t at = pdf.find(head); at != std::string::npos; at = pdf.find(head, at + 1))
        if (at == 0 || pdf[at - 1] == '\n' || pdf[at - 1] == '\r') return at;
    return std::string::npos;
}

PdfShape ReadPdfShape(const std::string& pdf) {
    PdfShape shape;
    std::string end = pdf;
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ')) end.pop_back();
    const std::size_t startxref = pdf.rfind("startxref");
    if (pdf.rfind("%PDF-", 0) != 0 || end.size() < 5 || end.compare(end.size() - 5, 5, "%%EOF") != 0 ||
        startxref == std::string::npos)
        return shape;
    const std::optional<long> xref = NumberAfter(pdf, "startxref", startxref);
    if (!xref || *xref < 0 || static_cast<std::size_t>(*xref) >= pdf.size() ||
        pdf.compare(static_cast<std::size_t>(*xref), 4, "xref") != 0)
        return shape;
    const std::optional<long> root = NumberAfter(pdf, "/Root", pdf.rfind("trailer"));
    if (!root) return shape;
    const std::size_t catalogue = ObjectAt(pdf, *root);
    if (catalogue == std::string::npos) return shape;
    const std::optional<long> pages = NumberAfter(pdf, "/Pages", catalogue);
    if (!pages) return shape;
    const std::size_t tree = ObjectAt(pdf, *pages);
    if (tree == std::string::npos) return shape;
    shape.count = NumberAfter(pdf, "/Count", tree).value_or(-1);
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (at + 11 >= pdf.size() || pdf[at + 11] != 's') ++shape.pageObjects;
    shape.whole = true;
    return shape;
}

// A print of the suite: the commands that print once, with the answers to the boxes it gives
// (`{boxes}` stands where they come), and the PDF it writes beside the data set.
struct Writer {
    const char* name;
    const char* commands;
    const char* besideName;
};

const Writer kWriters[] = {
    {"kinematic plot", "StampaAnalisi\nprint\n{boxes}close\nfine\n", "galleria.plot.pdf"},
    {"families plot", "StampaFamiglie\nprint\n{boxes}close\nfine\n", "galleria.plot.pdf"},
    {"blocks view", "StampaBlocchi\nFerma\nStampa\nprint\n{boxes}close\nEsci\nfine\n", "galleria.plot.pdf"},
    {"report quick print", "TabulatiFamiglie\n{boxes}fine\n", "galleria.TBF.pdf"},
};

std::string WithBoxes(std::string commands, const std::string& boxes) {
    commands.replace(commands.find("{boxes}"), 7, boxes);
    return commands;
}

enum class Trouble { SizeLimit, FullDisk, ReadOnly };

// A small file system of its own (tmpfs), for the full disk and the read-only disk; unmounted with
// the object. Mounting needs the right to (root in CI); without it nothing is mounted.
class SmallDisk {
public:
    explicit SmallDisk(fs::path where) : where_(std::move(where)) {
        fs::create_directories(where_);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=32m") == 0;
        error_ = mounted_ ? 0 : errno;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    int Error() const { return error_; }
    // Fills what room is left with one more file.
    void Fill() const {
        std::FILE* file = std::fopen((where_ / "filler").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        static const char block[65536] = {};
        while (std::fwrite(block, 1, sizeof block, file) == sizeof block) {
        }
        std::fclose(file);
    }
    bool MakeReadOnly() const {
        return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=32m") == 0;
    }

private:
    fs::path where_;
    bool mounted_ = false;
    int error_ = 0;
};

class PrintFailures : public ::testing::Test {
protected:
    static constexpr std::size_t kLimit = 4096;

    static void SetUpTestSuite() {
        folder_ = std::make_unique<ProgramFolder>("prog");
        folder_->InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
        folder_->SetLanguage(1);
        // The families, the block pyramid, the maps and the blocks of the example, once.
        base_ = orvelt::testing_support::CopyExampleDataSet(Data());
        const int status = folder_->Run("orvelt32",
                                        "CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\n"
                                        "CalcoloAnalisiBlocchi\n0111\nCalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n",
                                        {base_});
        ASSERT_EQ(status, 0) << folder_->Log();
        ASSERT_TRUE(fs::exists(base_ + ".FOS")) << folder_->Log();
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static fs::path Data() { return folder_->Root() / "dati"; }

    // Runs orvelt32 on the data set at `base`, under the file-size limit when `limited`.
    int Run(const std::string& base, const std::string& answers, bool limited) {
        const fs::path program = folder_->Program() / "orvelt32";
        const fs::path real = folder_->Program() / "orvelt32.real";
        if (limited) {
            fs::rename(program, real);
            WriteAll(program, "#!/bin/sh\nexec '" + std::string(FSIZE_LIMIT) + "' " + std::to_string(kLimit) + " '" +
                                  real.string() + "' \"$@\"\n");
            fs::permissions(program, fs::perms::owner_all);
        }
        const int status = folder_->Run("orvelt32", answers, {base});
        if (limited) fs::rename(real, program);
        return status;
    }

    // The data set's files in a fresh folder `where`.
    static std::string CopyDataSet(const fs::path& where) {
        fs::create_directories(where);
        for (const auto& entry : fs::directory_iterator(Data()))
            if (entry.path().filename().string().rfind("galleria", 0) == 0)
                fs::copy_file(entry.path(), where / entry.path().filename());
        return (where / "galleria").string();
    }

    // One row: the writer prints once without a limit (the earlier PDF, checked whole), then again
    // in `trouble`: one box with the PDF and the reason, the earlier PDF and the folder as they were.
    void Row(const Writer& writer, bool forced, Trouble trouble, const std::string& reason) {
        SCOPED_TRACE(std::string(writer.name) + (forced ? ", ORVELT_PRINT_PDF" : ", beside the data set"));
        const fs::path where = folder_->Root() / "rows" / std::to_string(row_++);
        std::unique_ptr<SmallDisk> disk;
        if (trouble != Trouble::SizeLimit) {
            disk = std::make_unique<SmallDisk>(where);
            ASSERT_TRUE(disk->Mounted());
        }
        const std::string base = CopyDataSet(where);
        const fs::path pdf = forced ? where / "stampa.pdf" : where / writer.besideName;
        if (forced)
            folder_->SetEnvironment("ORVELT_PRINT_PDF", pdf.string());
        else
            folder_->SetEnvironment("ORVELT_PRINT_PDF", "");

        // The earlier print, without a limit: a whole PDF (beside the data set, named in a box).
        ASSERT_EQ(Run(base, WithBoxes(writer.commands, forced ? "" : "OK\n"), false), 0) << folder_->Log();
        const std::string earlier = ReadAll(pdf);
        const PdfShape shape = ReadPdfShape(earlier);
        EXPECT_TRUE(shape.whole) << earlier.size() << " bytes";
        EXPECT_GE(shape.count, 1);
        EXPECT_EQ(shape.count, shape.pageObjects);
        ASSERT_GT(earlier.size(), kLimit); // else the limit would let the print through
        for (const auto& box : folder_->MessageBoxes()) {
            EXPECT_EQ(box[2].find("riuscita"), std::string::npos) << box[2];
        }

        if (trouble == Trouble::FullDisk) disk->Fill();
        if (trouble == Trouble::ReadOnly) {
            ASSERT_TRUE(disk->MakeReadOnly());
        }
        const auto before = FilesOf(where);

        // The print again: Yes to replacing the earlier PDF beside the data set, OK to the box.
        ASSERT_EQ(Run(base, WithBoxes(writer.commands, forced ? "OK\n" : "Yes\nOK\n"), trouble == Trouble::SizeLimit),
                  0)
            << folder_->Log();
        std::vector<std::string> told;
        for (const auto& box : folder_->MessageBoxes())
            if (box[2].find("Volete sovrascrivere") == std::string::npos) told.push_back(box[2]);
        ASSERT_EQ(told.size(), 1u) << folder_->Log();
        EXPECT_NE(told[0].find("La stampa non \xC3\xA8 riuscita"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(pdf.string()), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(reason), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find(".tmp"), std::string::npos) << told[0];
        EXPECT_EQ(ReadAll(folder_->Answers()), "") << folder_->Log(); // every answer taken
        // The earlier PDF byte for byte, and nothing else new in its folder.
        EXPECT_TRUE(FilesOf(where) == before);
    }

    void Table(Trouble trouble, const std::string& reason) {
        for (const Writer& writer : kWriters)
            for (const bool forced : {false, true}) Row(writer, forced, trouble, reason);
    }

    static std::unique_ptr<ProgramFolder> folder_;
    static std::string base_;
    int row_ = 0;
};

std::unique_ptr<ProgramFolder> PrintFailures::folder_;
std::string PrintFailures::base_;

TEST_F(PrintFailures, FileSizeLimit) { Table(Trouble::SizeLimit, "il file supera la dimensione massima ammessa"); }

// A tmpfs needs the right to mount; without it the full disk is the file-size limit's case above.
TEST_F(PrintFailures, FullFileSystem) {
    if (!SmallDisk(folder_->Root() / "probe").Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    Table(Trouble::FullDisk, "spazio su disco esaurito");
}

TEST_F(PrintFailures, ReadOnlyFileSystem) {
    if (!SmallDisk(folder_->Root() / "probe").Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    Table(Trouble::ReadOnly, "il disco \xC3\xA8 di sola lettura");
}

} // namespace
