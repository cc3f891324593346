// The small files of the program folder, cut by the file separator (a missing part is a missing
// file): the help map idmap.txt, the last data folder "path", dxf.cfg and language.cfg; then a data
// set's record of how its block calculation ended (B.BLK). What is read is written back and reads
// back the same; a text style from dxf.cfg keeps a drawing exported with it a well-formed DXF file
// (group code lines and value lines in pairs). The record gives the views a reason that is never
// empty: no block formed, or the calculation did not finish (a damaged record included).
#include "base/numbers.h"
#include "base/textfile.h"
#include "fuzz/fuzz_support.h"
#include "plot/dxf.h"
#include "shell/shell_core.h"
#include "texts/language.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    using fuzz::Require;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 5);
    fuzz::ClearScratch();
    const std::string& folder = fuzz::ScratchFolder();
    const std::string helpMap = fuzz::PutScratchFile("idmap.txt", parts[0]);
    fuzz::PutScratchFile("path", parts[1]);
    fuzz::PutScratchFile(plot::kDxfStyleFileName, parts[2]);
    fuzz::PutScratchFile("language.cfg", parts[3]);
    fuzz::PutScratchFile("s.BLK", parts[4]);

    std::vector<int> ids;
    if (shell::ReadHelpIdMap(helpMap, ids).ok())
        Require(ids.size() == static_cast<std::size_t>(shell::kMaxHelpPairs) + 1);

    if (const auto last = shell::ReadLastFolder(folder)) {
        Require(!last->empty() && last->find('\n') == std::string::npos);
        if (last->find('\r') == std::string::npos) {
            Require(shell::WriteLastFolder(folder, *last).ok());
            Require(shell::ReadLastFolder(folder) == last);
        }
    }

    std::string style;
    if (plot::ReadDxfStyleName(folder, style).ok()) {
        Require(!style.empty());
        if (!parts[2])
            Require(style == plot::kDefaultDxfStyle && fuzz::Exists(folder + "/" + plot::kDxfStyleFileName));
        const std::string dxfPath = folder + "/drawing.DXF";
        {
            plot::DxfWriter dxf;
            dxf.DxfOpen(dxfPath, 0, 0, 20, 10, style);
            dxf.DxfColour(255);
            dxf.DxfPlot(1, 1, 3);
            dxf.DxfPlot(5, 4, 2);
            dxf.DxfText(2, 2, 0.5, "TESTO", 0, 5);
            dxf.DxfPlot(0, 0, 999);
            Require(dxf.WriteStatus().ok());
        }
        std::vector<std::string> lines;
        Require(ReadTextLines(dxfPath, lines).ok());
        Require(lines.size() % 2 == 0);
        bool named = false;
        for (std::size_t i = 0; i < lines.size(); i += 2) {
            Require(ParseInteger(TrimBlanks(lines[i])).has_value());
            named = named || lines[i + 1] == style;
        }
        Require(named);
    }

    if (const auto code = ReadLanguageFile(folder)) {
        LanguageSuffixOf(*code);
        try {
            WriteLanguageFile(folder, *code);
        } catch (const std::runtime_error&) {
            Require(false);
        }
        Require(ReadLanguageFile(folder) == code);
    }
    const std::string base = folder + "/s";
    const auto record = shell::ReadBlockRunRecord(base);
    Require(record.has_value() == parts[4].has_value());
    if (record) {
        const std::string noBlock = "nessun blocco", notFinished = "non terminato";
        const std::string reason = shell::BlockRunReason(*record, noBlock, notFinished);
        if (record->end == shell::BlockRunEnd::NoBlock)
            Require(reason == noBlock);
        else
            Require(reason.rfind(notFinished, 0) == 0);
        // A record written again reads back with the same end.
        Require(shell::WriteBlockRunRecord(base, *record).ok());
        const auto again = shell::ReadBlockRunRecord(base);
        Require(again.has_value() && again->end == record->end);
    }
    return 0;
}
