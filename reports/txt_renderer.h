// The text renderer (std only): a report rendered into a plain text file. Directives vanish; the
// header text is written once before the first text line, the rows of tables and lists are written
// as they stand (TABs kept), and the footer text ends the file. Lines end with CR LF.
#pragma once

#include "base/status.h"
#include "reports/markup_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvelt::reports {

class TxtRenderer {
public:
    // TxtExportPath: the file that the next "#RESET" starts.
    void SetExportPath(std::string path) { exportPath_ = std::move(path); }
    const std::string& ExportPath() const { return exportPath_; }

    // One line of a report. "#ENDDOCUMENT" writes the file whole.
    void RenderTxtLine(std::string_view line);

    // End of an export: a document left open (no "#ENDDOCUMENT") is written as it stands, without
    // its footer, and the renderer becomes inactive.
    void FinishExport();

    bool Active() const { return active_; }
    // The outcome of the last file write (ok when nothing was written yet).
    const Status& WriteStatus() const { return writeStatus_; }
    // True when at least one document was written since the last ClearWrites().
    bool Wrote() const { return wrote_; }
    void ClearWrites();

private:
    enum class Block { None, Table, List };
    void WriteLine(std::string_view text);
    void WriteDocument();

    std::string exportPath_;
    bool active_ = false;
    Block block_ = Block::None;
    std::vector<std::string> rows_;
    int lineCount_ = 0;
    std::string header_;
    std::string footer_;
    std::string documentPath_;
    std::string document_;
    Status writeStatus_;
    bool wrote_ = false;
};

} // namespace orvelt::reports
