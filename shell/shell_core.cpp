/*
 * Implements the main program's data-set rules that need no window: the help context table, names
 * and paths derived from what the user typed, the listing, copying and duplicate plan of a data
 * set's files, the last-folder file, invalidation of hand-over files, the block run record, and
 * the checks that tell whether a calculation command can run or why the maps gave no blocks. The
 * functions are free and keep no state of their own; they share the path helpers and the file
 * system. DataSetFiles underlies DuplicateCopies, DataSetOwnFiles and PlanDuplicate, FirstMissing
 * relies on HoldsBlockPyramidCode and FamilyCountOf, and FailedMaps relies on HoldsNoRegion.
 */
#include "shell/shell_core.h"

#include "base/fixedcol.h"
#include "base/handover.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/dependencies.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "pages/tracemap_page.h"
#include "engines/regsplit/profiles.h"
#include "engines/regsplit/regsplit_run.h"

#include <algorithm>
#include <filesystem>

namespace orvelt::shell {

namespace fs = std::filesystem;

Status ReadHelpIdMap(const std::string& path, std::vector<int>& ids) {
    // Reset first, so entries that no pair reaches stay 0 even when an error return cuts the
    // reading short.
    ids.assign(kMaxHelpPairs + 1, 0);
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status().ok()) return reader.status();
    int n = 0;
    while (!reader.AtEnd()) {
        reader.ReadLine(); // the label
        const auto id = reader.ReadInteger();
        if (!id) {
            if (!reader.status().ok()) return reader.status();
            return Status::ReaderError(StatusCode::EndOfFile, path, 0, {},
                                       "il file finisce dopo una riga di etichetta");
        }
        // Pre-increment: the first pair fills ids[1], ids[0] is never set, and the 201st pair
        // fails before it writes, so ids[200] is the last entry filled.
        if (++n > kMaxHelpPairs)
            return Status::ReaderError(StatusCode::LimitExceeded, path, 0, {}, "pi\xF9 di 200 contesti di aiuto");
        ids[n] = *id;
    }
    return Status::Success();
}

std::string LastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Examples: "/a" gives "/", "dati/prova" gives "dati", "prova" gives "" (no folder).
std::string FolderPart(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

namespace {

// The path with its last component replaced.
std::string WithLastComponent(const std::string& path, const std::string& component) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? component : path.substr(0, slash + 1) + component;
}

// A "." among the last four characters of the last component: cut before its last ".".
std::string CutShortExtension(const std::string& path) {
    std::string name = LastComponent(path);
    // Only a "." among the last four characters counts: "prova.ril" (size 9, search from 5) cuts
    // to "prova", "prova.1" cuts to "prova", "a.b.c" cuts at its last "." to "a.b", and "archivio"
    // stays whole.
    const std::size_t from = name.size() > 4 ? name.size() - 4 : 0;
    if (name.find('.', from) != std::string::npos) name.erase(name.rfind('.'));
    return WithLastComponent(path, name);
}

} // namespace

std::string DataSetCaption(const std::string& dataSet) {
    // The whole name: a "." in it belongs to the data set's own name (prova.1 is not prova).
    return "ORVELT - " + ToLowerAscii(LastComponent(dataSet));
}

std::optional<std::string> OpenedSurveyName(const std::string& dialogName) {
    // An empty dialog name gives ".ril" and a bare "*" gives "*.ril"; both mean nothing was
    // chosen. "prova.1" becomes "prova.ril" here.
    const std::string name = CutShortExtension(dialogName) + ".ril";
    const std::string last = LastComponent(name);
    if (last == "*.ril" || last == ".ril") return std::nullopt;
    return name;
}

std::optional<std::string> ExistingSurveyNamed(const std::string& dialogName) {
    const std::string last = LastComponent(dialogName);
    // A name that already ends in ".ril" (any case) is left to the other name rules.
    if (last.empty() || (last.size() >= 4 && EqualsIgnoreCase(std::string_view(last).substr(last.size() - 4), ".ril")))
        return std::nullopt;
    std::error_code ec;
    // The error_code overload does not throw: a file system error counts as no such survey.
    if (!fs::is_regular_file(fs::path(dialogName + ".ril"), ec)) return std::nullopt;
    return dialogName + ".ril";
}

bool UsableDataSetName(const std::string& base) {
    // The check the hand-over files make of every path they carry.
    return CarriedExactly(base);
}

std::string DuplicateSurveyName(const std::string& dialogName) {
    std::string name = LastComponent(dialogName);
    const auto dot = name.find('.');
    // Examples: "copia" gives "copia.ril"; "copia.1.RIL" gives "copia.1.ril" (the case of the
    // extension is normalised); "copia.txt" and "copia.1" both give "copia.ril".
    if (dot == std::string::npos)
        name += ".ril";
    else if (name.size() > 4 && EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".ril"))
        name = name.substr(0, name.size() - 4) + ".ril"; // a survey chosen: copia.1.ril is the data set copia.1
    else
        name = name.substr(0, dot + 1) + "ril";
    return WithLastComponent(dialogName, name);
}

std::string BasePathOf(const std::string& surveyName) {
    if (surveyName.size() >= 4 && EqualsIgnoreCase(std::string_view(surveyName).substr(surveyName.size() - 4), ".ril"))
        return surveyName.substr(0, surveyName.size() - 4);
    return surveyName;
}

std::vector<std::string> DataSetFiles(const std::string& base) {
    std::vector<std::string> files;
    // A base with no folder lists the current folder.
    const std::string folder = FolderPart(base).empty() ? "." : FolderPart(base);
    const std::string prefix = LastComponent(base) + ".";
    std::error_code ec;
    // With an error_code, a folder that cannot be read gives an empty list, and an error partway
    // ends the listing with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        const std::string name = it->path().filename().string();
        // The name must be longer than the prefix, so a bare "prova." is no file of prova.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // One extension only: a further "." makes the file another data set's.
        if (name.find('.', prefix.size()) != std::string::npos) continue;
        files.push_back(JoinPath(folder, name));
    }
    // Sorted, so the result does not depend on the order in which the directory yields its
    // entries.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<CopyPair> DuplicateCopies(const std::string& oldBase, const std::string& newBase) {
    std::vector<CopyPair> copies;
    for (const std::string& from : DataSetFiles(oldBase)) {
        const std::string name = LastComponent(from);
        // DataSetFiles guarantees a name of the form old name, ".", extension, with no further
        // ".", so the search from the old name's length finds exactly that dot: "dati/prova.FAM"
        // under newBase "out/copia" becomes "out/copia.FAM", the extension's case kept.
        copies.push_back({from, newBase + name.substr(name.find('.', LastComponent(oldBase).size()))});
    }
    return copies;
}

bool IsDataSetExtension(std::string_view extension) {
    const auto& known = dataset::DataSetExtensions();
    return std::any_of(known.begin(), known.end(),
                       [extension](const std::string& one) { return EqualsIgnoreCase(extension, one); });
}

std::vector<std::string> DataSetOwnFiles(const std::string& base) {
    std::vector<std::string> own;
    const std::size_t nameLength = LastComponent(base).size();
    // The substring from the name's length is the extension with its dot, e.g. ".FAM", as
    // IsDataSetExtension expects.
    for (std::string& file : DataSetFiles(base))
        if (IsDataSetExtension(std::string_view(LastComponent(file)).substr(nameLength)))
            own.push_back(std::move(file));
    return own;
}

DuplicatePlan PlanDuplicate(const std::string& oldBase, const std::string& newBase) {
    DuplicatePlan plan;
    plan.copies = DuplicateCopies(oldBase, newBase);
    const std::size_t nameLength = LastComponent(newBase).size();
    // Each file of the new name lands in exactly one list: replaced when a copy has the same last
    // component (compared case for case), else removed when its extension is a data-set one, else
    // kept.
    for (const std::string& file : DataSetFiles(newBase)) {
        const bool copied = std::any_of(plan.copies.begin(), plan.copies.end(), [&](const CopyPair& c) {
            return LastComponent(c.to) == LastComponent(file);
        });
        if (copied)
            plan.replaced.push_back(file);
        else if (IsDataSetExtension(std::string_view(LastComponent(file)).substr(nameLength)))
            plan.removed.push_back(file);
        else
            plan.kept.push_back(file);
    }
    return plan;
}

std::vector<std::string> WithoutCounterpart(const std::vector<std::string>& earlier,
                                            const std::vector<std::string>& made) {
    std::vector<std::string> left;
    for (const std::string& file : earlier)
        if (std::none_of(made.begin(), made.end(),
                         [&file](const std::string& m) { return LastComponent(m) == LastComponent(file); }))
            left.push_back(file);
    return left;
}

namespace {

// The order must match BlockRunEnd's enumerators (Running, Stopped, NoBlock): the writer indexes
// this table by the enum's value and the reader turns the position back into it.
constexpr const char* kRunEnds[] = {"in corso", "fermato", "nessun blocco"};

} // namespace

Status WriteBlockRunRecord(const std::string& base, const BlockRunRecord& record) {
    // The first line is the end word; each line of the told text follows on a line of its own.
    std::vector<std::string> lines = {kRunEnds[static_cast<int>(record.end)]};
    for (std::string& line : SplitLines(record.told)) lines.push_back(std::move(line));
    return WriteTextLines(base + dataset::kBlockRunRecordExtension, lines);
}

std::optional<BlockRunRecord> ReadBlockRunRecord(const std::string& base) {
    const std::string path = base + dataset::kBlockRunRecordExtension;
    if (!FileExists(path)) return std::nullopt;
    // A record that cannot be read, or that is not one the calculation writes, still says that a
    // run started and made no report: it reads as a run that did not finish, with no box to tell.
    BlockRunRecord record;
    std::vector<std::string> lines;
    // A record that cannot be read, is empty or starts with an unknown word returns the default:
    // Running, nothing told.
    if (!ReadTextLines(path, lines).ok() || lines.empty()) return record;
    const auto end = std::find(std::begin(kRunEnds), std::end(kRunEnds), lines.front());
    if (end == std::end(kRunEnds)) return record;
    record.end = static_cast<BlockRunEnd>(end - std::begin(kRunEnds));
    // Lines after the first are joined back with "\n", giving the told text the writer split.
    for (std::size_t k = 1; k < lines.size(); ++k) record.told += (k > 1 ? "\n" : "") + lines[k];
    return record;
}

std::string BlockRunReason(const BlockRunRecord& record, const std::string& noBlock, const std::string& notFinished) {
    // NoBlock always gives `noBlock`, even with told text; a Stopped record telling "X" gives
    // notFinished, a blank line, then "X".
    if (record.end == BlockRunEnd::NoBlock) return noBlock;
    return record.told.empty() ? notFinished : notFinished + "\n\n" + record.told;
}

std::optional<std::string> PseudoRandomBase(const std::string& text, const std::string& dataSet) {
    // Blanks are trimmed before the short-extension cut, so "  mappa.txt " becomes "mappa".
    std::string name = CutShortExtension(std::string(TrimBlanks(text)));
    if (TrimBlanks(name).empty()) return std::nullopt;
    // The cut at a first "." at index 9 or later: "abcdefghi.12345" has no "." among its last four
    // characters, and its dot at index 9 cuts it to "abcdefghi".
    if (const auto dot = name.find('.'); dot != std::string::npos && dot >= 9) name.erase(dot);
    const auto slash = dataSet.rfind('/');
    // The new name goes into the current data set's folder; a data set with no "/" gives the bare
    // name.
    return slash == std::string::npos ? name : dataSet.substr(0, slash + 1) + name;
}

std::string LastFolderFilePath(const std::string& programFolder) { return JoinPath(programFolder, "path"); }

std::optional<std::string> ReadLastFolder(const std::string& programFolder) {
    std::vector<std::string> lines;
    if (!ReadTextLines(LastFolderFilePath(programFolder), lines).ok() || lines.empty()) return std::nullopt;
    // Only the first line is used; a blank one reads as no folder.
    const std::string folder(TrimBlanks(lines.front()));
    if (folder.empty()) return std::nullopt;
    return folder;
}

Status WriteLastFolder(const std::string& programFolder, const std::string& folder) {
    return WriteTextLines(LastFolderFilePath(programFolder), {folder});
}

Status Invalidate(const std::string& path, const std::string& marker) {
    // A file of that name in another letter case is the same file to the suite: remove it too.
    const auto notRemoved = [&path] {
        return Status::ReaderError(StatusCode::WriteError, path, 0, {}, "il file non pu\xF2 essere rimosso");
    };
    // An existing file is removed first; a failure to remove it ends the call before anything is
    // written.
    if (!RemoveFileIfPresent(path)) return notRemoved();
    // The marker is written through the same name and then removed, so the final remove acts on a
    // file this call made; a write failure returns the writer's own status.
    if (Status s = WriteTextLines(path, {marker}); !s.ok()) return s;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) return notRemoved();
    return Status::Success();
}

namespace {

// The face parameters file reads and holds a face that the programs of the chain take.
bool FaceTakenByTheChain(const std::string& path) {
    dataset::FaceParameters face;
    return dataset::ReadFaceForChain(path, face).ok();
}

} // namespace

bool HoldsBlockPyramidCode(const std::string& path, int familyCount) {
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines).ok() || lines.empty()) return false;
    const std::string_view code = TrimBlanks(lines.front());
    // With a known count the length is fixed: 3 families need 4 digits, e.g. "1021". A count of 0
    // only asks for two or more digits; an empty first line fails the size test.
    if (familyCount >= 1 && code.size() != static_cast<std::size_t>(familyCount) + 1) return false;
    return code.size() >= 2 && code.find_first_not_of("012") == std::string_view::npos;
}

int FamilyCountOf(const std::string& familiesPath) {
    dataset::FamiliesFile families;
    // Only the file's head up to the family count is read; any read failure gives 0, which lifts
    // the length check in HoldsBlockPyramidCode.
    if (!dataset::ReadFamiliesFile(familiesPath, families, dataset::FamiliesScope::ThroughFamilyCount).ok())
        return 0;
    return families.familyCount;
}

std::optional<Prerequisite> FirstMissing(const std::string& dataSet, const std::vector<Prerequisite>& needed) {
    // The table fixes the checking order whatever the order of `needed`; FaceRefused is not in it,
    // so asking for it alone finds nothing missing.
    static constexpr std::pair<Prerequisite, const char*> kOrder[] = {
        {Prerequisite::Name, ""},
        {Prerequisite::Families, ".FAM"},
        {Prerequisite::FaceParameters, ".PAR"},
        {Prerequisite::BlockPyramid, ".RJP"},
        {Prerequisite::MaximumRegions, ".mr"},
    };
    for (const auto& [prerequisite, extension] : kOrder) {
        if (std::find(needed.begin(), needed.end(), prerequisite) == needed.end()) continue;
        if (prerequisite == Prerequisite::Name) {
            // The name prerequisite checks only that a data set is chosen; every other one checks
            // that its file exists, under the extension spelled as in the table.
            if (dataSet.empty()) return prerequisite;
        } else if (!FileExists(dataSet + extension)) {
            return prerequisite;
        } else if (prerequisite == Prerequisite::FaceParameters && !FaceTakenByTheChain(dataSet + extension)) {
            return Prerequisite::FaceRefused;
        } else if (prerequisite == Prerequisite::BlockPyramid &&
                   !HoldsBlockPyramidCode(dataSet + extension, FamilyCountOf(dataSet + ".FAM"))) {
            return prerequisite;
        }
    }
    return std::nullopt;
}

std::optional<Status> RefusedMapInput(const std::string& base) {
    if (FileExists(base + ".tit")) {
        dataset::TitlesFile titles;
        // Titles are checked only when their file exists; each step returns the first refusal, in
        // the order the chain reads the files.
        if (Status s = dataset::ReadTitlesFile(base + ".tit", titles); !s) return s;
    }
    dataset::SurveyFile survey;
    if (Status s = dataset::ReadSurveyFile(base + ".ril", survey); !s) return s;
    if (Status s = dataset::CheckSurveyValues(survey, base + ".ril"); !s) return s;
    dataset::FamiliesFile families;
    if (Status s = dataset::ReadFamiliesFile(base + ".FAM", families); !s) return s;
    return std::nullopt;
}

RealMapTraces CheckRealMapTraces(const std::string& base) {
    RealMapTraces checked;
    pages::TraceMapData data;
    // When ReadTraceMapData returns a truthy value, the default result is returned: no refusal and
    // zero traces.
    if (pages::ReadTraceMapData(base, data))
        return checked;
    checked.refused = pages::TraceBeyondMapRange(data, base + ".ril");
    checked.traces = data.traces.size();
    for (const pages::TraceRecord& t : pages::TraceRecordsOffTheFace(data))
        checked.offFaceRows.push_back({t.record, t.segment.startX, t.segment.startY});
    checked.offFace = checked.offFaceRows.size();
    checked.faceWidth = data.face.faceWidth;
    checked.faceHeight = data.face.faceHeight;
    return checked;
}

std::optional<MapsRefusal> RefusedMaps(const std::string& base) {
    regsplit::Listing listing;
    regsplit::MapsPlace place;
    try {
        // `place` is passed to the reader so that a stop while reading records the file and line
        // it stopped at.
        const auto profiles = regsplit::ReadRegionProfiles(base + ".p", base + ".mr", listing, &place);
        // The joint planes regsplit is given are the families, one each.
        place = {base + ".mr", 0};
        // The side-family check is skipped when the families file gives no count.
        if (const int families = FamilyCountOf(base + ".FAM"); families > 0)
            regsplit::CheckSideFamilies(profiles, families, listing);
    } catch (const regsplit::EngineStop&) {
        // The reader's last listing line is its record of the stop.
        const std::vector<std::string> lines = listing.Lines();
        return MapsRefusal{place.path, place.line,
                           lines.empty() ? std::string() : std::string(TrimBlanks(lines.back()))};
    }
    return std::nullopt;
}

bool HoldsNoRegion(const std::vector<std::string>& lines) {
    std::size_t end = lines.size();
    while (end > 0 && TrimBlanks(lines[end - 1]).empty()) --end;
    if (end == 0) return false;
    std::string firstCode;
    std::size_t k = 0;
    while (k < end) {
        // A block header: title (any text), the family count as one integer (I5), the code's digits.
        if (k + 3 > end) return false;
        const auto count = ParseIntegerFields(lines[k + 1], 5);
        const std::string_view code = TrimBlanks(lines[k + 2]);
        if (!count || count->size() != 1 || code.empty() ||
            code.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        // A header of a second code ends the first code's blocks with no region seen: ["T","
        // 3","1021","T","    3","1022"] gives true at the second header.
        if (firstCode.empty())
            firstCode = code;
        else if (code != firstCode)
            return true; // the blocks of the first code have ended
        k += 3;
        // A region record starts with its number and node count (I5, I5).
        if (k < end) {
            // A line after a header whose first ten columns read as two I5 integers is a region
            // record, so regions exist.
            const auto fields = ParseIntegerFields(std::string_view(lines[k]).substr(0, 10), 5);
            if (fields && fields->size() == 2) return false;
        }
    }
    // Headers of one code that run to the end of the file with no region record between them also
    // hold no region.
    return true;
}

std::optional<MapsFailure> FailedMaps(const std::string& base) {
    std::vector<std::string> listing;
    if (ReadTextLines(base + ".tro", listing).ok()) {
        for (std::size_t k = 0; k < listing.size(); ++k) {
            const std::string_view line = TrimBlanks(listing[k]);
            // The first STOP line of the listing decides; later ones are not read.
            if (line.size() < 4 || line.compare(line.size() - 4, 4, "STOP") != 0) continue;
            // A bare "--> STOP" line closes the record before it.
            std::size_t record = k;
            // A line made only of "-", ">" and blanks before STOP closes the line before it:
            // ["ERRORE X","--> STOP","tracemap: ..."] gives "ERRORE X --> STOP / tracemap: ...".
            if (line.find_first_not_of("-> ") == line.size() - 4 && record > 0) --record;
            std::string detail(TrimBlanks(listing[record]));
            if (record != k) detail += " " + std::string(line);
            if (k + 1 < listing.size() && TrimBlanks(listing[k + 1]).rfind("tracemap:", 0) == 0)
                detail += " / " + std::string(TrimBlanks(listing[k + 1]));
            return MapsFailure{kMapsStopped, base + ".tro", detail};
        }
    }
    std::vector<std::string> regions;
    // A missing B.mr is no failure here; the prerequisite check reports it.
    if (!ReadTextLines(base + ".mr", regions).ok()) return std::nullopt;
    if (HoldsNoRegion(regions)) {
        // Only a region phase that ran to its end found no region: it closes with its "AREA MAX"
        // record for the code. One cut short (a limit of tracemap's) tells why in the listing.
        const std::string suffix = "DEL MAPCOD=  " + std::string(TrimBlanks(regions[2]));
        // An unreadable B.tro leaves the listing empty, so no AREA MAX record is found and the
        // phase counts as stopped.
        for (const std::string& line : listing) {
            const std::string_view record = TrimBlanks(line);
            if (record.rfind("AREA MAX", 0) == 0 && record.size() >= suffix.size() &&
                record.substr(record.size() - suffix.size()) == suffix)
                return MapsFailure{"", base + ".mr", {}, true};
        }
        return MapsFailure{kMapsStopped, base + ".tro", {}};
    }
    // Any non-blank line in a file that HoldsNoRegion did not take means regions, or damage that
    // regsplit will name; only an all-blank B.mr is reported as empty.
    for (const std::string& line : regions)
        if (!TrimBlanks(line).empty()) return std::nullopt;
    return MapsFailure{kMapsNoRegion, base + ".mr", {}};
}

} // namespace orvelt::shell
