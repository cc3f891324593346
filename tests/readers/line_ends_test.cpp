// Every text reader of the suite takes CR LF, LF and CR-only line ends alike, mixed in one file too,
// with or without an end after the last line: one table of readers, each given every variant of the
// same files and read to a digest of what it took from them. The CR LF reading must hold what the
// files hold (checked against the files' text here), and every variant must read the same.
#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/blkgeom/blkgeom_core.h"
#include "dataset/blockpyramidfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "editors/core/pentable_editor.h"
#include "editors/masks/masks.h"
#include "engines/regsplit/listing.h"
#include "engines/regsplit/profiles.h"
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"
#include "famgen/famgen_core.h"
#include "famgen/famgen_files.h"
#include "outside/feed_core.h"
#include "pages/tracemap_page.h"
#include "plot/dxf.h"
#include "plot/pentable.h"
#include "plot/printlayout.h"
#include "shell/shell_core.h"
#include "solidview/solidview_core.h"
#include "texts/language.h"
#include "texts/texttable.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace orvelt {
namespace {

namespace fs = std::filesystem;

// Every fixture is read from the source tree, so the expected patterns below are derived from
// those files' current text rather than written out; kExample is a path prefix to which each
// reader adds an extension.
const std::string kSource = ORVELT_SOURCE_DIR;
const std::string kExample = kSource + "/examples/galleria/galleria";

// Binary mode keeps CR LF pairs byte for byte. A missing file gives an empty string, which
// CrLfLines turns into no lines, and the test then stops with "is no CR LF text".
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode writes exactly the given line ends with no newline translation. The temporary stream
// closes at the end of the statement, so the file is complete before any reader opens it.
void PutText(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a text whose every line ends in CR LF (split here without the suite's code); a text
// with a lone CR or LF is no such text and gives no lines.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Each line must end in CR LF, and a final line without one makes the whole text invalid.
        // For example, "a\r\nb" gives {} and "a\r\nb\r\n" gives {"a", "b"}.
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            return {};
        lines.push_back(text.substr(start, end - start));
        // A CR or LF left inside a line means a lone end sits between two CR LF ends. For example,
        // "a\rb\r\n" yields the line "a\rb", so the text is rejected.
        if (lines.back().find_first_of("\r\n") != std::string::npos)
            return {};
        start = end + 2;
    }
    return lines;
}

// CrLf must stay first in kEnds: the test stores the CR LF reading in that pass and compares every
// later variant against it. The labels only name the variant in SCOPED_TRACE output.
enum class Ends { CrLf, Lf, Cr, Mixed, NoLastEnd };
const std::pair<Ends, const char*> kEnds[] = {{Ends::CrLf, "CR LF"},
                                              {Ends::Lf, "LF"},
                                              {Ends::Cr, "CR"},
                                              {Ends::Mixed, "CR LF, CR and LF mixed"},
                                              {Ends::NoLastEnd, "CR LF, none after the last line"}};

// The same lines with other line ends. Mixed: CR LF, CR, LF in turn, but CR LF rather than a lone
// CR before an empty line (a CR followed by the LF of an empty line is one CR LF line end).
std::string WithEnds(const std::vector<std::string>& lines, Ends ends) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        switch (ends) {
        case Ends::CrLf:
            out += "\r\n";
            break;
        case Ends::Lf:
            out += "\n";
            break;
        case Ends::Cr:
            out += "\r";
            break;
        case Ends::Mixed: {
            // Only the line after i is looked at, because only a lone CR followed by an empty
            // line's LF could fuse into one CR LF end.
            const bool nextEmpty = i + 1 < lines.size() && lines[i + 1].empty();
            // Traced for the lines "a", "b", "": i=0 gives CR LF, and i=1 would give CR, but the
            // next line is empty so it gives LF; i=2 gives LF. The result is "a\r\nb\n\n", which
            // still holds three lines.
            out += i % 3 == 0 ? "\r\n" : i % 3 == 1 && !nextEmpty ? "\r" : "\n";
            break;
        }
        case Ends::NoLastEnd:
            // Only the last line loses its end, so a reader must still take that line even though
            // no line end follows it.
            out += i + 1 < lines.size() ? "\r\n" : "";
            break;
        }
    }
    return out;
}

// A regular expression that matches `text` itself.
std::string Literal(const std::string& text) {
    // This matches every ECMAScript metacharacter, and "$&" in the replacement puts the matched
    // character back after a backslash. For example, "2.7" becomes "2\.7", and "a|b" becomes
    // "a\|b".
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// Every number in a reading goes through this one formatter, so equal values read from two
// variants give equal text, and the patterns compare against that text form.
std::string Number(double value) {
    return FormatShortest(value);
}

// A page plotter that counts the segments drawn with each pen.
class CountingPlotter : public pages::PagePlotter {
public:
    // Keyed by the pen set by the last NewPen; only calls to Plot with ipen 2 add to the count.
    std::map<int, int> drawn;
    void PlotOpen(double, double, double, double, int) override {}
    // Other ipen values add 0 but still create the map entry for the current pen.
    void Plot(double, double, int ipen) override { drawn[pen_] += ipen == 2 ? 1 : 0; }
    void Symbol(double, double, double, std::string_view, double, int) override {}
    void NewPen(int n) override { pen_ = n; }

private:
    // Segments drawn before any NewPen are counted under pen 0.
    int pen_ = 0;
};

// The trace-map engine's input for the example data set, as feedlines makes it.
std::vector<std::string> ExampleEngineInput() {
    outside::MapDataSet data;
    // ReadMapDataSet returns a false value on success, as the data-set reader below also relies
    // on. EXPECT rather than ASSERT is used because an ASSERT cannot sit in a function that
    // returns a value.
    EXPECT_FALSE(outside::ReadMapDataSet(kExample, data));
    const auto digits = outside::FamilyDigits(data);
    EXPECT_TRUE(digits);
    // If FamilyDigits gives nothing, the failure is already recorded above and an empty string
    // keeps the run going, so the reader entries that use this input still get built.
    return outside::TraceMapInputLines(outside::FeedLinesMap(data, digits.value_or("")));
}

// The engine's output files for that input.
tracemap::RunOutput ExampleEngineOutput() {
    tracemap::MemoryScratch scratch;
    // The engine runs with a memory scratch and returns its output files as lines in memory, so
    // nothing from the run is written to disk.
    return tracemap::RunTracemap(ExampleEngineInput(), scratch);
}

// One entry per reader under test. Each entry is built on the CR LF form of its files, and the
// test rewrites those files once for each kind of line end.
struct Reader {
    // Shown by SCOPED_TRACE, so a failure names the reader that produced it.
    std::string name;
    std::vector<std::pair<std::string, std::string>> files; // name in the folder, CR LF text
    // Returns a digest of what the reader took from its files, or a short failure word. Any
    // failure in a later variant then shows up as a mismatch with the CR LF digest.
    std::function<std::string(const fs::path& folder)> read; // what it read, as text
    // Matched with regex_search, and only against the CR LF reading. Patterns without a trailing $
    // pin only a prefix; the rest of the reading is then checked only by being equal across
    // variants.
    std::string holds; // a regular expression the CR LF reading matches
};

std::vector<Reader> Readers() {
    std::vector<Reader> readers;
    // The five files of the example data set are read once here and shared by every reader entry
    // that uses them.
    const std::string survey = FileText(kExample + ".ril");
    const std::string titles = FileText(kExample + ".tit");
    const std::string face = FileText(kExample + ".PAR");
    const std::string families = FileText(kExample + ".FAM");
    const std::string pyramid = FileText(kExample + ".RJP");
    const std::vector<std::pair<std::string, std::string>> dataSet = {
        {"galleria.ril", survey}, {"galleria.tit", titles}, {"galleria.PAR", face},
        {"galleria.FAM", families}, {"galleria.RJP", pyramid}};
    // The survey holds nine header lines before its records (the same layout as the CR-only test
    // at the end). For example, 29 CR LF lines give 20 records.
    const std::size_t records = CrLfLines(survey).size() - 9;
    // Returns the data-set path without an extension inside the temporary folder; each reader then
    // appends the extension it needs.
    const auto base = [](const fs::path& folder) { return (folder / "galleria").string(); };

    readers.push_back({"survey", {{"galleria.ril", survey}}, [base](const fs::path& folder) {
                           dataset::SurveyFile read;
                           if (!dataset::ReadSurveyFile(base(folder) + ".ril", read).ok())
                               return std::string("error");
                           if (!dataset::CheckSurveyValues(read, base(folder) + ".ril").ok())
                               return std::string("out of range");
                           if (read.records.empty())
                               return std::string("records=0");
                           const auto& first = read.records.front();
                           const auto& last = read.records.back();
                           // The last record's cohesion is not pinned by the pattern; it only has
                           // to read the same in every variant.
                           return "records=" + std::to_string(read.records.size()) + " first=" +
                                  Number(first.dip) + "/" + Number(first.dipDirection) + " last=" +
                                  Number(last.cohesion);
                       },
                       "^records=" + std::to_string(records) + " first=74.4/245.1 "});
    // Each title line is followed by "|", the same way the reader's lambda joins its lines. This
    // lets the pattern require the exact lines, including any empty ones.
    std::string titleLines;
    for (const std::string& line : CrLfLines(titles))
        titleLines += line + "|";
    readers.push_back({"titles", {{"galleria.tit", titles}}, [base](const fs::path& folder) {
                           dataset::TitlesFile read;
                           if (!dataset::ReadTitlesFile(base(folder) + ".tit", read).ok())
                               return std::string("error");
                           std::string out;
                           for (const std::string& line : read.lines)
                               out += line + "|";
                           return out;
                       },
                       "^" + Literal(titleLines) + "$"});
    readers.push_back({"face parameters", {{"galleria.PAR", face}}, [base](const fs::path& folder) {
                           dataset::FaceParameters read;
                           if (!dataset::ReadFaceParametersFile(base(folder) + ".PAR", read).ok())
                               return std::string("error");
                           return Number(read.unitWeight) + " " + Number(read.parameter2) + " " +
                                  Number(read.faceDip) + " " + Number(read.faceDipDirection) + " " +
                                  Number(read.faceWidth) + " " + Number(read.faceHeight);
                       },
                       "^2\\.7 0 90 180 40 20$"});
    // This reads the same .PAR file through blkgeom. The expected pair is the same two values that
    // the reader above reports as faceDip and faceDipDirection.
    readers.push_back({"face parameters of blkgeom", {{"galleria.PAR", face}}, [base](const fs::path& folder) {
                           try {
                               const auto [first, second] = blkgeom::ReadFaceParameters(base(folder) + ".PAR");
                               return Number(first) + " " + Number(second);
                           } catch (const std::exception&) {
                               return std::string("error");
                           }
                       },
                       "^90 180$"});
    readers.push_back({"families", {{"galleria.FAM", families}}, [base](const fs::path& folder) {
                           dataset::FamiliesFile read;
                           // An empty row list counts as an error, so a file that reads as empty
                           // cannot pass as the same reading in every variant.
                           if (!dataset::ReadFamiliesFile(base(folder) + ".FAM", read).ok() || read.rows.empty())
                               return std::string("error");
                           std::string out = "rows=" + std::to_string(read.rows.size()) +
                                             " families=" + std::to_string(read.familyCount) + " members=";
                           for (const auto& list : read.members)
                               out += std::to_string(list.size()) + ",";
                           return out + " first=" + Number(read.rows.front().familyPlunge);
                       },
                       "^rows=" + std::to_string(records) + " families=3 members=\\d+,\\d+,\\d+, first=" +
                           Literal(CrLfLines(families).at(12)) + "$"}); // after 9 lines, N, A and B
    readers.push_back({"block pyramid", {{"galleria.RJP", pyramid}}, [base](const fs::path& folder) {
                           dataset::BlockPyramidFile read;
                           if (!dataset::ReadBlockPyramidFile(base(folder) + ".RJP", read).ok())
                               return std::string("error");
                           return read.code + "/" + std::to_string(read.slidingCode);
                       },
                       "^0111/1$"});
    // The file is generated with LevelFileText from the clusters {1,3} and {2}. The digest lists
    // each cluster's members followed by ";", which gives "1,3,;2,;".
    readers.push_back({"level file", {{"2", famgen::LevelFileText({{1, 3}, {2}})}}, [](const fs::path& folder) {
                           famgen::Level level;
                           if (!famgen::ReadLevelFile(folder.string(), 2, 3, level).ok())
                               return std::string("error");
                           std::string out;
                           for (const auto& cluster : level) {
                               for (int member : cluster)
                                   out += std::to_string(member) + ",";
                               out += ";";
                           }
                           return out;
                       },
                       "^1,3,;2,;$"});
    // This text table is split here independently of the suite, so that its record count and lines
    // can be derived for the pattern.
    const std::string texts = FileText(kSource + "/share/texts01.txt");
    const std::vector<std::string> textLines = CrLfLines(texts);
    // Twelve lines a record (text and separator for six languages), the last separator optional;
    // English is the fifth language.
    const std::size_t textRecords = (textLines.size() + 1) / 12;
    readers.push_back({"text table", {{"texts01.txt", texts}}, [](const fs::path& folder) {
                           TextTable table;
                           try {
                               table.LoadFile((folder / "texts01.txt").string());
                           } catch (const std::exception&) {
                               return std::string("error");
                           }
                           if (table.RecordCount() == 0)
                               return std::string("records=0");
                           // Records are numbered from 1, so Record(RecordCount()) is the last
                           // record. That is also why a zero count returns before this line is
                           // reached.
                           const TextRecord& last = table.Record(table.RecordCount());
                           return "records=" + std::to_string(table.RecordCount()) + " first=" +
                                  table.Record(1).columns[0] + " last=" + last.columns[4];
                       },
                       "^records=" + std::to_string(textRecords) + " first=" + Literal(textLines.at(0)) +
                           " last=" + Literal(textLines.at((textRecords - 1) * 12 + 8)) + "$"});
    std::vector<std::pair<std::string, std::string>> masks;
    // The same four names in the same order as in the lambda below, so every mask file is written
    // to the folder before LoadMasks reads it.
    for (const char* mask : {"edittab.MAV", "editfam.MAV", "editfro.MAV", "edittit.MAV"})
        masks.push_back({mask, FileText(kSource + "/share/" + mask)});
    readers.push_back({"masks", masks, [](const fs::path& folder) {
                           std::vector<std::string> paths;
                           for (const char* mask : {"edittab.MAV", "editfam.MAV", "editfro.MAV", "edittit.MAV"})
                               paths.push_back((folder / mask).string());
                           MaskTables tables;
                           // An identity translation and a no-op keep the digest equal to the raw
                           // text read from the masks.
                           const MaskTextServices services{[](std::string_view text) { return std::string(text); },
                                                           [](std::string&) {}};
                           if (!LoadMasks(paths, services, tables, EditorMaskShapes()).ok() ||
                               tables.MaskFieldNames.empty())
                               return std::string("error");
                           std::string out;
                           // Titles are taken from index 1 onward; index 0 is left out of the
                           // digest.
                           for (std::size_t m = 1; m < tables.MaskTitles.size(); ++m)
                               out += tables.MaskTitles[m] + "|";
                           return out + " fields=" + std::to_string(tables.MaskFieldNames.size()) +
                                  " last=" + tables.MaskFieldNames.back();
                       },
                       R"(^[^|]+\|[^|]+\|Parametri Fronte\|[^|]+\| fields=\d+ last=)"});
    const std::string pens = FileText(kSource + "/share/module47ita.CFG");
    readers.push_back({"pen table", {{"module47ita.CFG", pens}}, [](const fs::path& folder) {
                           plot::PenTable table;
                           if (!plot::ReadPenTable((folder / "module47ita.CFG").string(), table).ok())
                               return std::string("error");
                           std::string out;
                           // Pens are indexed from 1, so slot 0 is never read. The pattern's {30}
                           // requires the first 30 pens to read as a colour followed by a width.
                           for (int p = 1; p <= plot::kPenCount; ++p)
                               out += std::to_string(table.pens[static_cast<std::size_t>(p)].Colour) + "/" +
                                      Number(table.pens[static_cast<std::size_t>(p)].Width) + " ";
                           // The font name and the sheet offsets are not pinned by the pattern;
                           // they are checked only by being equal across variants.
                           return out + table.pens[30].FontName + " " + Number(table.SheetOffsetX) + " " +
                                  Number(table.SheetOffsetY);
                       },
                       R"(^(\d+/[0-9.e-]+ ){30})"});
    // The editor's own reader of the same CFG file gets the same check, including the 30-pen
    // prefix pattern.
    readers.push_back({"pen table document (editor)", {{"module47ita.CFG", pens}}, [](const fs::path& folder) {
                           editors::PenTableDocument document;
                           if (!editors::ReadPenTableDocument((folder / "module47ita.CFG").string(), document).ok())
                               return std::string("error");
                           std::string out;
                           for (int p = 1; p <= editors::kPens; ++p)
                               out += std::to_string(document.pens[static_cast<std::size_t>(p)].paletteIndex) + "/" +
                                      Number(document.pens[static_cast<std::size_t>(p)].width) + " ";
                           return out + document.colours[editors::kColours].name + " " + Number(document.sheetOffsetX) + " " +
                                  Number(document.sheetOffsetY);
                       },
                       R"(^(\d+/[0-9.e-]+ ){30})"});
    // The inline files are written as CR LF text so that CrLfLines accepts them, and spaces around
    // the value test that the reader trims them. The reader is given the folder and finds the file
    // by its own name.
    readers.push_back({"overlap.cfg", {{"overlap.cfg", " 1.5 \r\n"}}, [](const fs::path& folder) {
                           double overlap = 0;
                           return plot::ReadSheetOverlap(folder.string(), overlap).ok() ? Number(overlap)
                                                                                        : std::string("error");
                       },
                       "^1\\.5$"});
    // Only the quoted name on the first line may be taken; the text after the comma and the second
    // line must not show up in the reading.
    readers.push_back({"dxf.cfg", {{"dxf.cfg", "\"ROMAN S\", altro\r\nseconda riga\r\n"}}, [](const fs::path& folder) {
                           std::string style;
                           return plot::ReadDxfStyleName(folder.string(), style).ok() ? style : std::string("error");
                       },
                       "^ROMAN S$"});
    readers.push_back({"language.cfg", {{"language.cfg", " 5 \r\n"}}, [](const fs::path& folder) {
                           const auto code = ReadLanguageFile(folder.string());
                           return code ? std::to_string(*code) : std::string("error");
                       },
                       "^5$"});
    const std::string idmap = FileText(kSource + "/share/idmap.txt");
    const std::vector<std::string> idLines = CrLfLines(idmap);
    readers.push_back({"help map", {{"idmap.txt", idmap}}, [](const fs::path& folder) {
                           std::vector<int> ids;
                           if (!shell::ReadHelpIdMap((folder / "idmap.txt").string(), ids).ok())
                               return std::string("error");
                           std::string out;
                           for (int id : ids)
                               out += std::to_string(id) + ",";
                           return out;
                       },
                       "^0," + Literal(idLines.at(1)) + "," + Literal(idLines.at(3)) + ","});
    // The comma and the space in the path must survive whole, so the reader may not split the line
    // on them.
    readers.push_back({"last folder", {{"path", "/dati/rilievi, 2\r\n"}}, [](const fs::path& folder) {
                           return shell::ReadLastFolder(folder.string()).value_or("error");
                       },
                       "^/dati/rilievi, 2$"});
    readers.push_back({"run request", {{"temporan", "/dati/galleria\r\n 1 \r\n 1 \r\n 0 \r\n"}},
                       [](const fs::path& folder) {
                           RunRequest request;
                           if (!ReadRunRequest(request, folder.string()).ok())
                               return std::string("error");
                           return request.dataSet + "/" + std::to_string(request.mode);
                       },
                       "^/dati/galleria/1$"});
    readers.push_back({"engine file list", {{"orvname", "a.inp\r\nb.tro\r\nc.pnt\r\nd.reg\r\n"}},
                       [](const fs::path& folder) {
                           EngineFileList list;
                           // The count of 4 matches the four lines written, and the digest keeps
                           // them in order.
                           if (!ReadEngineFileList(list, 4, folder.string()).ok())
                               return std::string("error");
                           std::string out;
                           for (const std::string& path : list.paths)
                               out += path + "|";
                           return out;
                       },
                       R"(^a\.inp\|b\.tro\|c\.pnt\|d\.reg\|$)"});
    readers.push_back({"survey and titles of famgen", {{"galleria.ril", survey}, {"galleria.tit", titles}},
                       [base](const fs::path& folder) {
                           famgen::FamgenTables tables;
                           if (!famgen::ReadSurveyPoles(base(folder), tables).ok() || tables.friction.empty())
                               return std::string("error");
                           // The pole count must equal the survey's record count, and the first
                           // title must equal the first line of the titles file; friction is only
                           // compared across variants.
                           return "poles=" + std::to_string(tables.poles.size()) + " title=" + tables.titles[0] +
                                  " friction=" + Number(tables.friction.back());
                       },
                       "^poles=" + std::to_string(records) + " title=" + Literal(CrLfLines(titles).at(0)) +
                           " friction="});
    readers.push_back({"families of famgen's plot", {{"galleria.FAM", families}}, [base](const fs::path& folder) {
                           famgen::FamgenTables tables;
                           if (!famgen::ReadFamgenFamilies(base(folder), tables).ok())
                               return std::string("error");
                           return "poles=" + std::to_string(tables.poles.size()) +
                                  " means=" + std::to_string(tables.families.means.size());
                       },
                       "^poles=" + std::to_string(records) + " means=3$"});
    // The block viewer's input: the run request, the pyramid, the titles, the blocks' vertices
    // (one block of one triangle) and the wire frame (two segments).
    readers.push_back({"block viewer input",
                       {{"temporan", "galleria\r\n 1 \r\n 1 \r\n 0 \r\n"},
                        {"galleria.RJP", pyramid},
                        {"galleria.tit", titles},
                        {"galleria.cvx", "1\r\n1\r\n3\r\n0 0 0\r\n2 0 0\r\n0 3 -1\r\n-1000000 1 1\r\n"},
                        {"galleria.FAC", "2\r\n0 0 0 1 1 1 1 0 1 0 0\r\n1 1 1 2 2 -2 1 0 2 0 0\r\n"}},
                       [](const fs::path& folder) {
                           // The expected box is the extent of the vertices 0 0 0, 2 0 0 and 0 3
                           // -1: x runs from 0 to 2, y reaches up to 3, and z goes down to -1.
                           solidview::ViewerInput input;
                           if (!solidview::ReadViewerInput(folder.string(), input).ok() || input.Segments.empty())
                               return std::string("error");
                           const solidview::BlockBox& b = input.Box;
                           // TitleLines is compared at index 1 with the file's first line, and the
                           // last segment's values come from the second line of galleria.FAC.
                           return input.PyramidCode + " " + input.TitleLines[1] + " box=" + Number(b.XMin) + "," +
                                  Number(b.XMax) + "," + Number(b.YMax) + "," + Number(b.ZMin) +
                                  " segments=" + std::to_string(input.Segments.size()) + " last=" +
                                  Number(input.Segments.back().p2.z) + "/" +
                                  std::to_string(input.Segments.back().faceA);
                       },
                       "^0111 " + Literal(CrLfLines(titles).at(0)) + " box=0,2,3,-1 segments=2 last=-2/2$"});
    readers.push_back({"data set of the stand-ins", dataSet, [base](const fs::path& folder) {
                           outside::MapDataSet data;
                           // A true result from ReadMapDataSet means failure, and a data set
                           // without titles is treated as a failure too. This keeps value() and
                           // [0] on the titles from running on an empty result.
                           if (outside::ReadMapDataSet(base(folder), data) || !data.titles)
                               return std::string("error");
                           return "records=" + std::to_string(data.survey.records.size()) +
                                  " rows=" + std::to_string(data.families.rows.size()) + " code=" + data.code +
                                  " title=" + data.titles.value()[0] + " width=" + Number(data.face.faceWidth);
                       },
                       "^records=" + std::to_string(records) + " rows=" + std::to_string(records) +
                           " code=0111 title=" + Literal(CrLfLines(titles).at(0)) + " width=40$"});

    // The engines' files: tracemap's input as feedlines writes it, and its output, which the
    // trace-map page (the listing) and regsplit (points and regions) read.
    const tracemap::RunOutput output = ExampleEngineOutput();
    // The engine input is stored as CR LF text, and CrLfLines in the test must still accept the
    // joined lines.
    readers.push_back({"trace-map engine input", {{"galleria.inp", JoinLinesCrLf(ExampleEngineInput())}},
                       [](const fs::path& folder) {
                           std::vector<std::string> input;
                           if (!ReadTextLines((folder / "galleria.inp").string(), input).ok())
                               return std::string("error");
                           tracemap::MemoryScratch scratch;
                           // The engine is rerun on what was read. Its listing and point counts
                           // must then equal those from the in-memory run above, so the file must
                           // read back the same as the lines that were fed in.
                           const tracemap::RunOutput run = tracemap::RunTracemap(input, scratch);
                           return "listing=" + std::to_string(run.listing.size()) + " points=" +
                                  std::to_string(run.points.size()) + " regions=" + std::to_string(run.regions.size()) +
                                  " " + JoinLinesCrLf(run.regions);
                       },
                       "^listing=" + std::to_string(output.listing.size()) + " points=" +
                           std::to_string(output.points.size()) + " regions=[1-9]"});
    readers.push_back({"region-split profiles",
                       {{"galleria.pnt", JoinLinesCrLf(output.points)}, {"galleria.reg", JoinLinesCrLf(output.regions)}},
                       [](const fs::path& folder) {
                           regsplit::Listing listing;
                           try {
                               const auto profiles = regsplit::ReadRegionProfiles(
                                   (folder / "galleria.pnt").string(), (folder / "galleria.reg").string(), listing);
                               std::string out = "profiles=" + std::to_string(profiles.size());
                               for (const auto& profile : profiles)
                                   out += " " + std::to_string(profile.vertices.size());
                               return out;
                           } catch (const std::exception&) {
                               return std::string("error");
                           }
                       },
                       "^profiles=[1-9]\\d* [1-9]"});
    // The page reads the whole data set plus the engine's listing, written as the .tro file.
    std::vector<std::pair<std::string, std::string>> pageFiles = dataSet;
    pageFiles.push_back({"galleria.tro", JoinLinesCrLf(output.listing)});
    readers.push_back({"trace-map page and its listing scan", pageFiles, [base](const fs::path& folder) {
                           // The run request is written inside the reader, always with CR LF ends,
                           // so this one file is the same in every variant. It has to exist before
                           // RunTraceMap is called.
                           PutText(folder / "temporan", base(folder) + "\r\n 0 \r\n 1 \r\n 0 \r\n");
                           std::string current;
                           std::array<std::string, 10> titleLines;
                           std::array<double, 6> faceParameters{};
                           CountingPlotter out;
                           const pages::TraceMapOutcome outcome = pages::RunTraceMap(
                               out, pages::TraceMapShared{current, titleLines, faceParameters}, folder.string());
                           if (outcome.failure)
                               return "error " + outcome.failure->text + " " + outcome.failure->detail;
                           std::vector<std::string> report;
                           // The .MPT report is a file the run has to write into the folder; a
                           // missing or unreadable report gives "no report".
                           if (!ReadTextLines(base(folder) + ".MPT", report).ok())
                               return std::string("no report");
                           // drawn[5] creates a zero entry if pen 5 never drew. That reading then
                           // fails the pattern, which asks for at least 10 segments.
                           return "traces=" + std::to_string(out.drawn[5]) + " regions=" +
                                  std::to_string(outcome.scan.regions.size()) + " report=" +
                                  std::to_string(report.size()) + " title=" + titleLines[1];
                       },
                       "^traces=[1-9]\\d+ regions=[1-9]\\d* report=[1-9]\\d+ title=" +
                           Literal(CrLfLines(titles).at(0)) + "$"});
    const std::string report = FileText(kSource + "/reports/tests/fixtures/blksafe_planar_tetrahedron.FOS");
    readers.push_back({"report mark-up (document export)", {{"blocchi.FOS", report}}, [](const fs::path& folder) {
                           // Both paths are wrapped in single quotes so the shell passes them as
                           // whole arguments.
                           const std::string command = "'" + std::string(ORVELT_BIN_DIR) + "/pagesmith' '" +
                                                       (folder / "blocchi.FOS").string() + "'";
                           // std::system gives nonzero when the command fails or cannot run, and
                           // that counts as an error reading.
                           if (std::system(command.c_str()) != 0)
                               return std::string("error");
                           // The whole output document is the digest, so every variant must
                           // produce byte-identical output; the pattern only checks the RTF header
                           // at its start.
                           return FileText((folder / "blocchi.doc").string());
                       },
                       R"(^\{\\rtf1\\ansi)"});
    return readers;
}

TEST(LineEnds, EveryReaderTakesEveryKindOfLineEnd) {
    // Readers() is called once, and that single call also runs the trace-map engine for the
    // entries that need its output.
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        std::string crlfReading;
        for (const auto& [ends, label] : kEnds) {
            SCOPED_TRACE(label);
            // A fresh folder for each variant means no file left over from an earlier variant can
            // be read.
            testing_support::UniqueTempFolder folder("orvelt_line_ends");
            for (const auto& [name, text] : reader.files) {
                const std::vector<std::string> lines = CrLfLines(text);
                // ASSERT stops the whole test here, because a fixture that is not CR LF text
                // cannot be rewritten into the other variants.
                ASSERT_FALSE(lines.empty()) << name << " is no CR LF text";
                PutText(folder.path() / name, WithEnds(lines, ends));
            }
            const std::string reading = reader.read(folder.path());
            if (ends == Ends::CrLf) {
                // Only the first 2000 characters are printed, which keeps large readings such as
                // the exported document from flooding the failure message.
                EXPECT_TRUE(std::regex_search(reading, std::regex(reader.holds))) << reading.substr(0, 2000);
                crlfReading = reading;
            } else {
                EXPECT_EQ(reading, crlfReading);
            }
        }
    }
}

// The failure the survey showed: nine header lines and records with CR-only ends read as records,
// and a survey with records is never read as empty.
TEST(LineEnds, CrOnlySurveyIsNotEmpty) {
    testing_support::UniqueTempFolder folder("orvelt_line_ends");
    const std::string path = (folder.path() / "cr.ril").string();
    // Nine lone CRs make nine empty header lines. The two records that follow each end in a lone
    // CR, including the last one.
    PutText(path, std::string(9, '\r') + "45 120 1 2 3 30 0.5\r60 300 4 5 6 35 0\r");
    dataset::SurveyFile survey;
    ASSERT_TRUE(dataset::ReadSurveyFile(path, survey).ok());
    ASSERT_EQ(survey.records.size(), 2u);
    // The expected record lists the fields in the order they appear on the line, so this also
    // checks that each field is parsed into the right member.
    EXPECT_EQ(survey.records[0], (dataset::SurveyRecord{45, 120, 1, 2, 3, 30, 0.5}));
    EXPECT_EQ(survey.records[1], (dataset::SurveyRecord{60, 300, 4, 5, 6, 35, 0}));
}

} // namespace
} // namespace orvelt
