// pagesmith: the document formatter. Called with the full path of a report in the report mark-up
// (B.TBF, B.MPT or B.FOS), it writes the word-processor document B.doc (RTF) beside it.
// The arguments are joined with blanks, so a path split by a caller still names the report.
#include "base/textfile.h"
#include "reports/report_exports.h"
#include "reports/rtf_document.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string reportPath;
    for (int i = 1; i < argc; ++i) {
        reportPath += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    if (reportPath.size() < 4) {
        std::fputs("pagesmith: no report named\n", stderr);
        return 2;
    }
    std::vector<std::string> lines;
    const orvelt::Status read = orvelt::ReadTextLines(reportPath, lines);
    if (!read.ok()) {
        std::fprintf(stderr, "pagesmith: %s\n", read.Message().c_str());
        return 1;
    }
    const std::optional<std::string> document = orvelt::reports::RtfDocumentFromMarkup(lines);
    if (!document) {
        std::fprintf(stderr, "pagesmith: %s holds no document\n", reportPath.c_str());
        return 1;
    }
    const std::string documentPath = orvelt::reports::ExportPathFor(reportPath, "doc");
    const orvelt::Status written = orvelt::WriteFileAtomic(documentPath, *document);
    if (!written.ok()) {
        std::fprintf(stderr, "pagesmith: %s\n", written.Message().c_str());
        return 1;
    }
    return 0;
}
