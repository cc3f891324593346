// pagesmith: the document formatter. Called with the full path of a report in the report mark-up
// (B.TBF, B.MPT or B.FOS), it writes the word-processor document B.doc (RTF) beside it.
// The arguments are joined with blanks, so a path split by a caller still names the report.
// A failure is told on the error stream and left as the run's reason.
#include "base/failure_reason.h"
#include "base/textfile.h"
#include "reports/report_exports.h"
#include "reports/rtf_document.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Fail(const orvelt::Status& status, int exitStatus = 1) {
    std::fprintf(stderr, "pagesmith: %s\n", status.Message().c_str());
    orvelt::LeaveFailureReason(status);
    return exitStatus;
}

} // namespace

int main(int argc, char** argv) {
    using orvelt::Status;
    using orvelt::StatusCode;
    std::string reportPath;
    for (int i = 1; i < argc; ++i) {
        reportPath += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    if (reportPath.size() < 4)
        return Fail(Status::ReaderError(StatusCode::NotFound, reportPath, 0, {}, "nessun tabulato indicato"),
                    2);
    std::vector<std::string> lines;
    if (const Status read = orvelt::ReadTextLines(reportPath, lines); !read.ok())
        return Fail(read);
    const std::optional<std::string> document = orvelt::reports::RtfDocumentFromMarkup(lines);
    if (!document)
        return Fail(Status::ReaderError(StatusCode::Malformed, reportPath, 0, {},
                                        "il tabulato non contiene alcun documento"));
    const std::string documentPath = orvelt::reports::ExportPathFor(reportPath, "doc");
    if (const Status written = orvelt::WriteFileAtomic(documentPath, *document); !written.ok())
        return Fail(written);
    return 0;
}
