#include "reports/txt_renderer.h"

#include "base/textfile.h"

namespace orvelt::reports {

void TxtRenderer::WriteLine(std::string_view text) {
    AppendLine(document_, text);
}

void TxtRenderer::WriteDocument() {
    writeStatus_ = WriteFileAtomic(documentPath_, document_);
    wrote_ = wrote_ || writeStatus_.ok();
    document_.clear();
}

void TxtRenderer::ClearWrites() {
    wrote_ = false;
    writeStatus_ = Status::Success();
}

void TxtRenderer::RenderTxtLine(std::string_view rawLine) {
    const MarkupLine line = ParseMarkupLine(rawLine);
    if (!active_ && !PassesResetGate(line)) {
        return;
    }
    if (!line.directive) {
        if (block_ == Block::None) {
            if (lineCount_ == 0) {
                WriteLine(header_);
            }
            ++lineCount_;
            WriteLine(line.text);
        } else {
            rows_.push_back(line.text);
        }
        return;
    }
    const std::string& key = line.keyword;
    if (key == "#RESET") {
        active_ = true;
        documentPath_ = exportPath_;
        document_.clear();
        block_ = Block::None;
        lineCount_ = 0;
    } else if (!active_) {
        return; // a longer keyword that passed the gate
    } else if (key == "#HEADER") {
        header_ = line.argument;
        block_ = Block::None;
    } else if (key == "#FOOTER") {
        footer_ = line.argument;
        block_ = Block::None;
    } else if (key == "#FONT" || key == "#FONTSIZE") {
        block_ = Block::None;
    } else if (key == "#STARTTABLE") {
        block_ = Block::Table;
        rows_.clear();
    } else if (key == "#STARTLIST") {
        block_ = Block::List;
        rows_.clear();
    } else if (EndsTable(key) || key == "#ENDLIST") {
        for (const std::string& row : rows_) {
            WriteLine(row);
        }
        block_ = Block::None;
    } else if (key == "#ENDDOCUMENT") {
        WriteLine(footer_);
        WriteDocument();
        active_ = false;
    }
}

void TxtRenderer::FinishExport() {
    if (active_) {
        WriteDocument();
        active_ = false;
    }
}

} // namespace orvelt::reports
