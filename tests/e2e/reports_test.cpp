// The example's three reports (families, maximum regions, block stability) made by the chain and
// then rendered every way the print menu offers: text export, document export and quick print by
// orvelt32's menu commands, preview through the report window. Every output must hold the figures
// of its report.
#include "reports/report_window.h"
#include "reports/reports.h"
#include "reports/tests/rtf_reader.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_app.h"
#include "tests/e2e/pdf_text.h"

#include "platform/screen.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using orvelt::testing_support::ReadAll;
using orvelt::testing_support::ReadLines;
using orvelt::testing_support::WriteAll;

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

bool IsNumber(const std::string& cell) {
    return !cell.empty() && cell.find_first_not_of("0123456789.") == std::string::npos &&
           cell.find_first_of("0123456789") != std::string::npos;
}

// The rows of the tables and lists of a report, and the numbers among their cells.
struct Figures {
    std::vector<std::string> rows;
    std::vector<double> numbers;
};

Figures FiguresOf(const fs::path& report) {
    Figures figures;
    bool inBlock = false;
    for (const std::string& raw : ReadLines(report)) {
        const std::string line = Trim(raw);
        if (line.rfind("#START", 0) == 0) {
            inBlock = true;
        } else if (line.rfind("#END", 0) == 0) {
            inBlock = false;
        } else if (inBlock) {
            figures.rows.push_back(line);
            std::stringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) {
                if (IsNumber(Trim(cell))) {
                    figures.numbers.push_back(std::stod(Trim(cell)));
                }
            }
        }
    }
    return figures;
}

// The numbers written in a text, wherever they stand between blanks, TABs and dots of leaders.
std::vector<double> NumbersIn(const std::string& text) {
    std::vector<double> numbers;
    std::string token;
    auto flush = [&] {
        while (!token.empty() && token.front() == '.') {
            token.erase(token.begin());
        }
        if (IsNumber(token)) {
            numbers.push_back(std::stod(token));
        }
        token.clear();
    };
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || c == '.') {
            token += c;
        } else {
            flush();
        }
    }
    flush();
    return numbers;
}

void ExpectAllFound(const std::vector<double>& wanted, const std::vector<double>& found, const std::string& what) {
    for (const double n : wanted) {
        bool seen = false;
        for (const double f : found) {
            seen = seen || std::abs(f - n) < 1e-9;
        }
        EXPECT_TRUE(seen) << what << " lacks " << n;
    }
}

class ExampleReports : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
        folder_.SetLanguage(1);
        // Editors that open nothing: the outputs are checked here.
        WriteAll(folder_.Program() / "editor.cfg", "/bin/true\r\n/bin/true\r\n");
        orvelt::testing_support::CopyExampleDataSet(data_);
    }

    int Run(const std::string& answers) {
        const int status = folder_.Run("orvelt32", answers, {base_});
        log_ = folder_.Log();
        return status;
    }

    orvelt::testing_support::ProgramFolder folder_;
    const fs::path data_ = folder_.Root() / "dati";
    const std::string base_ = (data_ / "galleria").string();
    std::string log_;
};

TEST_F(ExampleReports, PreviewTextDocumentAndQuickPrintHoldTheFigures) {
    // The chain makes the three reports; then the text and document exports of each. The second
    // and third export find galleria.txt (galleria.doc) there: No, and a name of their own.
    const std::string d = data_.string() + "/";
    ASSERT_EQ(Run("CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\n"
                  "CalcoloAnalisiBlocchi\n0111\nCalcoliMappeReali\nclose\nCalcoloBlocchi\n"
                  "espotxtfam\nespotxtreg\nNo\n" + d + "regioni.txt\nespotxtblo\nNo\n" + d + "blocchi.txt\n"
                  "EsportaFamiglie\nEsportaRegioni\nNo\n" + d + "regioni.doc\nEsportaBlocchi\nNo\n" + d +
                  "blocchi.doc\nfine\n"),
              0)
        << log_;
    const std::vector<std::pair<std::string, std::string>> reports = {
        {".TBF", "galleria"}, {".MPT", "regioni"}, {".FOS", "blocchi"}};
    for (const auto& [extension, name] : reports) {
        SCOPED_TRACE(extension);
        const fs::path report = base_ + extension;
        ASSERT_TRUE(fs::exists(report)) << log_;
        const Figures figures = FiguresOf(report);
        ASSERT_FALSE(figures.numbers.empty());

        // Text: every row of every block, as it stands.
        const fs::path text = data_ / (name + ".txt");
        ASSERT_TRUE(fs::exists(text)) << log_;
        std::vector<std::string> textLines;
        for (const auto& line : ReadLines(text)) {
            textLines.push_back(Trim(line));
        }
        for (const std::string& row : figures.rows) {
            EXPECT_NE(std::find(textLines.begin(), textLines.end(), row), textLines.end()) << row;
        }

        // Document: a sound RTF whose text holds every number.
        const fs::path doc = data_ / (name + ".doc");
        ASSERT_TRUE(fs::exists(doc)) << log_;
        const reports_test::RtfReading reading = reports_test::ReadStrictRtf(ReadAll(doc));
        EXPECT_EQ(reading.error, "");
        std::string docText;
        for (const auto& element : reading.body) {
            docText += element.paragraph.text + "\n";
            for (const auto& row : element.rows) {
                for (const auto& cell : row.cells) {
                    docText += cell.text + "\n";
                }
            }
        }
        ExpectAllFound(figures.numbers, NumbersIn(docText), "document");

        // Preview: the report window's lines.
        orvelt::reports::PreviewReport(nullptr, report.string());
        orvelt::reports::Form1* form = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "Form1" && widget->isVisible()) {
                form = dynamic_cast<orvelt::reports::Form1*>(widget);
            }
        }
        ASSERT_NE(form, nullptr);
        std::string shown;
        for (int i = 0; i < form->List1()->count(); ++i) {
            shown += form->List1()->item(i)->text().toStdString() + "\n";
        }
        ExpectAllFound(figures.numbers, NumbersIn(shown), "preview");

        // Quick print, to a PDF of its own.
        const fs::path pdf = data_ / (name + ".pdf");
        folder_.SetEnvironment("ORVELT_PRINT_PDF", pdf.string());
        const std::string command = extension == ".TBF" ? "TabulatiFamiglie" : extension == ".MPT" ? "TabulatiRegioni"
                                                                                                    : "TabulatiBlocchi";
        ASSERT_EQ(Run(command + "\nfine\n"), 0) << log_;
        EXPECT_EQ(log_.find("msgbox"), std::string::npos) << log_;
        const std::string bytes = ReadAll(pdf);
        EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
        ExpectAllFound(figures.numbers, NumbersIn(PdfText(bytes)), "printed PDF");
    }
}

} // namespace
