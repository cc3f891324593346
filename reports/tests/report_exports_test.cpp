// The text and document exports with recorded platform services: questions, file names, which
// program opens the result and what the user is told.
#include "reports/report_exports.h"

#include "platform/charset.h"
#include "reports/tests/test_support.h"
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace {

using namespace reports_test;
using namespace orvelt::reports;

struct Recorder {
    std::vector<std::string> messages;     // text of each box
    std::vector<ExportIcon> icons;         // icon of each box
    std::deque<std::string> answers;       // buttons, in order
    std::deque<std::optional<std::string>> chosenFiles; // the save dialog's answers, in order
    std::vector<std::string> dialogPresets;
    std::vector<std::vector<std::string>> started; // program then args
    std::vector<std::vector<std::string>> ranAndWaited;
    std::vector<std::string> desktopOpened;
    bool desktopWorks = false;
    bool pagesmithWrites = false; // a "pagesmith" run writes the document beside its report
    std::optional<std::string> pagesmithReason; // the reason a failed pagesmith run leaves
    ExportServices services;

    explicit Recorder(const std::string& programFolder) {
        services.programFolder = programFolder;
        services.runAndWait = [this](const std::string& program,
                                     const std::vector<std::string>& args) -> std::optional<std::string> {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            ranAndWaited.push_back(call);
            if (pagesmithWrites) {
                EXPECT_TRUE(orvelt::WriteFileAtomic(ExportPathFor(args.at(0), "doc"), "{\\rtf1}").ok());
            }
            return pagesmithReason;
        };
        services.startDetached = [this](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            started.push_back(call);
            return true;
        };
        services.openWithDesktop = [this](const std::string& path) {
            desktopOpened.push_back(path);
            return desktopWorks;
        };
        services.messageBox = [this](const std::string& text, const std::string& title, ExportIcon icon,
                                     bool yesNo) {
            messages.push_back(title + "|" + text);
            icons.push_back(icon);
            if (!yesNo) {
                return std::string("OK");
            }
            std::string answer = answers.empty() ? "No" : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return answer;
        };
        services.chooseFile = [this](const std::string& preset, const std::string&, const std::string&) {
            dialogPresets.push_back(preset);
            std::optional<std::string> answer;
            if (!chosenFiles.empty()) {
                answer = chosenFiles.front();
                chosenFiles.pop_front();
            }
            return answer;
        };
        services.translate = [](std::string_view text) { return std::string(text); };
    }
};

TEST(ExportPathFor, ReplacesTheThreeCharacterExtension) {
    EXPECT_EQ(ExportPathFor("/d/set.TBF", "txt"), "/d/set.txt");
    EXPECT_EQ(ExportPathFor("/d/set.FOS", "doc"), "/d/set.doc");
}

TEST(ExportReportTxt, MissingReportDoesNothing) {
    TempFolder folder("exp_missing");
    Recorder rec(folder.path.string());
    TxtRenderer renderer;
    ExportReportTxt(renderer, rec.services, folder.File("none.TBF"));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(rec.started.empty());
    EXPECT_TRUE(rec.desktopOpened.empty());
    EXPECT_FALSE(fs::exists(folder.File("none.txt")));
}

TEST(ExportReportTxt, WritesTheTextAndOpensItInTheConfiguredEditor) {
    TempFolder folder("exp_editor");
    folder.CopyFixture("mixed_document.rpt", "set.MPT");
    const std::string editor = folder.File("myeditor");
    folder.Write("myeditor", "#!/bin/sh\n");
    folder.Write("editor.cfg", "/nonexistent/viewer\r\n" + editor + "\r\n");
    Recorder rec(folder.path.string());
    TxtRenderer renderer;
    ExportReportTxt(renderer, rec.services, folder.File("set.MPT"));
    EXPECT_EQ(FileBytes(folder.File("set.txt")), FileBytes(FixturePath("mixed_document.txt")));
    ASSERT_EQ(rec.started.size(), 1u);
    EXPECT_EQ(rec.started[0], std::vector<std::string>({editor, folder.File("set.txt")}));
    EXPECT_TRUE(rec.messages.empty());
}

// Without an editor the desktop's application opens the file and nothing is said; only when the
// desktop cannot is the user told, in one box, where the file was written.
TEST(ExportReportTxt, WithoutEditorTheDesktopOpensItOrOneBoxNamesTheFile) {
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop);
        TempFolder folder("exp_desktop");
        folder.CopyFixture("block_before_header.rpt", "set.FOS");
        folder.Write("editor.cfg", "only one line\r\n");
        Recorder rec(folder.path.string());
        rec.desktopWorks = desktop;
        TxtRenderer renderer;
        ExportReportTxt(renderer, rec.services, folder.File("set.FOS"));
        EXPECT_TRUE(fs::exists(folder.File("set.txt")));
        EXPECT_TRUE(rec.started.empty());
        EXPECT_EQ(rec.desktopOpened, std::vector<std::string>({folder.File("set.txt")}));
        if (desktop) {
            EXPECT_TRUE(rec.messages.empty());
        } else {
            EXPECT_EQ(rec.messages, std::vector<std::string>(
                                        {"INFORMAZIONE|Non \xE8 stato trovato un editor di testi per il formato TXT. "
                                         "Il programma ha comunque creato il file:\n" +
                                         orvelt::platform::FileNameText(folder.File("set.txt"))}));
        }
    }
}

// A name typed in the save dialog gets ".txt" or ".doc" in place of an extension of up to three
// characters: an export never replaces a file of the data set.
TEST(WithExportExtension, CutsTheTypedExtension) {
    const struct {
        const char* chosen;
        const char* extension;
        std::optional<std::string> expected;
    } cases[] = {
        {"/d/ds.ril", "txt", "/d/ds.txt"},         {"/d/ds.FAM", "txt", "/d/ds.txt"},
        {"/d/ds.RJP", "doc", "/d/ds.doc"},         {"/d/ds.tit", "doc", "/d/ds.doc"},
        {"/d/notes.md", "txt", "/d/notes.txt"},    {"/d/ds.p", "txt", "/d/ds.txt"},
        {"/d/ds", "txt", "/d/ds.txt"},             {"/d/other.report", "txt", "/d/other.report.txt"},
        {"/d/a.b/ds", "doc", "/d/a.b/ds.doc"},     {"ds.txt", "txt", "ds.txt"},
        {"/d/.ril", "txt", std::nullopt},          {"/d/*.txt", "txt", std::nullopt},
        {"", "txt", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithExportExtension(c.chosen, c.extension), c.expected) << c.chosen;
    }
}

// The user declines to replace set.txt and picks other names in the save dialog: only the file
// finally chosen is written, and a chosen name that exists is asked about in turn.
TEST(ExportReportTxt, DeclinedOverwriteWritesOnlyTheChosenFile) {
    struct Case {
        std::vector<std::string> answers;           // Yes/No, in order
        std::vector<std::optional<std::string>> chosen; // relative to the folder; nullopt: cancel
        const char* written;                        // nullptr: nothing written
        std::size_t questions;
    };
    const Case cases[] = {
        {{"Yes"}, {}, "set.txt", 1},
        {{"No"}, {std::string("notes.md")}, "notes.txt", 1},
        {{"No"}, {std::string("other.report")}, "other.report.txt", 1},
        // A data-set file typed in the dialog: the export goes beside it as set.txt, asked about.
        {{"No", "Yes"}, {std::string("set.ril")}, "set.txt", 2},
        {{"No"}, {std::nullopt}, nullptr, 1}, // cancelled: nothing written, no editor
        // notes.old exists too: No again, then a new name; or Yes replaces it.
        {{"No", "No"}, {std::string("notes.old.txt"), std::string("fresh.txt")}, "fresh.txt", 2},
        {{"No", "Yes"}, {std::string("notes.old.txt")}, "notes.old.txt", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written == nullptr ? "<cancel>" : c.written);
        TempFolder folder("exp_exists");
        folder.CopyFixture("block_before_header.rpt", "set.TBF");
        folder.Write("set.txt", "old");
        folder.Write("notes.old.txt", "kept");
        folder.Write("set.ril", "survey");
        Recorder rec(folder.path.string());
        rec.desktopWorks = true;
        rec.answers.assign(c.answers.begin(), c.answers.end());
        for (const auto& chosen : c.chosen) {
            rec.chosenFiles.push_back(chosen ? std::optional<std::string>(folder.File(*chosen)) : std::nullopt);
        }
        TxtRenderer renderer;
        ExportReportTxt(renderer, rec.services, folder.File("set.TBF"));
        // The questions only: the desktop opens the file written.
        ASSERT_EQ(rec.messages.size(), c.questions);
        EXPECT_EQ(rec.messages[0], "ATTENZIONE!|Volete sovrascrivere il file\n" + orvelt::platform::FileNameText(folder.File("set.txt")) + "?");
        if (c.questions == 2) {
            const std::string second = c.chosen.front()->ends_with(".ril") ? "set.txt" : "notes.old.txt";
            EXPECT_EQ(rec.messages[1], "ATTENZIONE!|Volete sovrascrivere il file\n" +
                                           orvelt::platform::FileNameText(folder.File(second)) + "?");
        }
        const std::string expected = FileBytes(FixturePath("block_before_header.txt"));
        const std::string written = c.written == nullptr ? std::string() : std::string(c.written);
        // Every other file stays as it was.
        if (written != "set.txt") {
            EXPECT_EQ(FileBytes(folder.File("set.txt")), "old");
        }
        if (written != "notes.old.txt") {
            EXPECT_EQ(FileBytes(folder.File("notes.old.txt")), "kept");
        }
        EXPECT_EQ(FileBytes(folder.File("set.ril")), "survey");
        EXPECT_FALSE(fs::exists(folder.File("notes.md")));
        if (written != "notes.txt") {
            EXPECT_FALSE(fs::exists(folder.File("notes.txt")));
        }
        if (c.written == nullptr) {
            EXPECT_TRUE(rec.desktopOpened.empty());
        } else {
            EXPECT_EQ(FileBytes(folder.File(written)), expected);
            EXPECT_EQ(rec.desktopOpened, std::vector<std::string>({folder.File(written)}));
        }
    }
}

// A report without a document and an old set.txt: nothing is asked, written or opened, and the
// user is told.
TEST(ExportReportTxt, ExportThatWritesNothingSaysSoAndOpensNothing) {
    TempFolder folder("exp_nothing");
    folder.CopyFixture("no_reset.rpt", "set.FOS");
    folder.Write("set.txt", "old");
    Recorder rec(folder.path.string());
    rec.desktopWorks = true;
    TxtRenderer renderer;
    ExportReportTxt(renderer, rec.services, folder.File("set.FOS"));
    EXPECT_EQ(FileBytes(folder.File("set.txt")), "old");
    EXPECT_EQ(rec.messages,
              std::vector<std::string>({"ATTENZIONE!|" + std::string(kNothingWritten) + "\n" +
                                        orvelt::platform::FileNameText(folder.File("set.FOS"))}));
    EXPECT_TRUE(rec.desktopOpened.empty());
    EXPECT_TRUE(rec.started.empty());

    // The document export alike: pagesmith is not even run.
    Recorder doc(folder.path.string());
    doc.desktopWorks = true;
    doc.pagesmithWrites = true;
    ExportReportDoc(doc.services, folder.File("set.FOS"));
    EXPECT_TRUE(doc.ranAndWaited.empty());
    EXPECT_EQ(doc.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(folder.File("set.doc")));
    EXPECT_TRUE(doc.desktopOpened.empty());
}

TEST(ExportReportTxt, UnwritableTextFileIsReportedNotOpened) {
    TempFolder folder("exp_unwritable");
    folder.CopyFixture("block_before_header.rpt", "set.TBF");
    Recorder rec(folder.path.string());
    rec.desktopWorks = true;
    rec.answers = {"No"};
    folder.Write("set.txt", "old");
    rec.chosenFiles = {std::string("/nonexistent-folder-orvelt/x.txt")};
    TxtRenderer renderer;
    ExportReportTxt(renderer, rec.services, folder.File("set.TBF"));
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_NE(rec.messages[1].find("/nonexistent-folder-orvelt/x.txt"), std::string::npos);
    EXPECT_TRUE(rec.desktopOpened.empty());
}

TEST(ExportReportDoc, RunsPagesmithThenOpensTheDocument) {
    TempFolder folder("doc_viewer");
    folder.CopyFixture("block_before_header.rpt", "set.FOS");
    const std::string viewer = folder.File("viewer");
    folder.Write("viewer", "#!/bin/sh\n");
    folder.Write("editor.cfg", viewer + "\r\n");
    Recorder rec(folder.path.string());
    rec.pagesmithWrites = true;
    ExportReportDoc(rec.services, folder.File("set.FOS"));
    ASSERT_EQ(rec.ranAndWaited.size(), 1u);
    // pagesmith works on a copy of the report with the same name, in a folder of its own.
    ASSERT_EQ(rec.ranAndWaited[0].size(), 2u);
    EXPECT_EQ(rec.ranAndWaited[0][0], folder.File("pagesmith"));
    EXPECT_EQ(fs::path(rec.ranAndWaited[0][1]).filename(), "set.FOS");
    EXPECT_NE(fs::path(rec.ranAndWaited[0][1]).parent_path(), folder.path);
    EXPECT_FALSE(fs::exists(rec.ranAndWaited[0][1])); // the copy is gone
    EXPECT_EQ(FileBytes(folder.File("set.doc")), "{\\rtf1}");
    EXPECT_EQ(rec.started, std::vector<std::vector<std::string>>({{viewer, folder.File("set.doc")}}));
    EXPECT_TRUE(rec.messages.empty());
}

TEST(ExportReportDoc, NoViewerAndNoDesktopNamesTheDocument) {
    TempFolder folder("doc_noviewer");
    folder.CopyFixture("block_before_header.rpt", "set.FOS");
    Recorder rec(folder.path.string());
    rec.pagesmithWrites = true;
    rec.desktopWorks = false;
    ExportReportDoc(rec.services, folder.File("set.FOS"));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0],
              "INFORMAZIONE|Non \xE8 stato trovato n\xE9 un visualizzatore n\xE9 un editor di testi "
              "per il formato DOC. Il programma ha comunque creato il file:\n" +
                  orvelt::platform::FileNameText(folder.File("set.doc")));
    // Information, titled as every information box is.
    EXPECT_EQ(rec.icons, std::vector<ExportIcon>({ExportIcon::Information}));
    EXPECT_EQ(rec.desktopOpened, std::vector<std::string>({folder.File("set.doc")}));
}

// An existing document is replaced only when the user agrees; a document that pagesmith did not
// make, or made in a run that then failed, is reported and the old one is neither shown nor lost.
TEST(ExportReportDoc, ExistingDocumentAskedAboutAndKeptWhenNothingIsMade) {
    TempFolder folder("doc_exists");
    folder.CopyFixture("block_before_header.rpt", "set.FOS");
    folder.Write("set.doc", "an old document");
    Recorder declined(folder.path.string());
    declined.desktopWorks = true;
    declined.pagesmithWrites = true;
    declined.answers = {"No"};
    declined.chosenFiles = {std::string(folder.File("new.doc"))};
    ExportReportDoc(declined.services, folder.File("set.FOS"));
    EXPECT_EQ(FileBytes(folder.File("set.doc")), "an old document");
    EXPECT_EQ(FileBytes(folder.File("new.doc")), "{\\rtf1}");
    EXPECT_EQ(declined.desktopOpened, std::vector<std::string>({folder.File("new.doc")}));

    Recorder failed(folder.path.string());
    failed.desktopWorks = true;
    failed.answers = {"Yes"};
    failed.pagesmithReason = "Dato non valido nel file: set.FOS (il tabulato non contiene alcun documento)";
    ExportReportDoc(failed.services, folder.File("set.FOS"));
    EXPECT_EQ(FileBytes(folder.File("set.doc")), "an old document");
    ASSERT_EQ(failed.messages.size(), 2u);
    // The message names the document and gives pagesmith's own reason.
    EXPECT_EQ(failed.messages[1], "ATTENZIONE!|" + std::string(kDocumentNotMade) + "\n" +
                                      orvelt::platform::FileNameText(folder.File("set.doc")) + "\n" +
                                      *failed.pagesmithReason);
    EXPECT_TRUE(failed.desktopOpened.empty());
    EXPECT_TRUE(failed.started.empty());

    // pagesmith wrote a document and then ended with a status: what it wrote is not taken.
    Recorder ended(folder.path.string());
    ended.desktopWorks = true;
    ended.pagesmithWrites = true;
    ended.answers = {"Yes"};
    ended.pagesmithReason = "Il programma \xE8 terminato con uno stato di errore: 1";
    ExportReportDoc(ended.services, folder.File("set.FOS"));
    EXPECT_EQ(FileBytes(folder.File("set.doc")), "an old document");
    ASSERT_EQ(ended.messages.size(), 2u);
    EXPECT_NE(ended.messages[1].find(*ended.pagesmithReason), std::string::npos) << ended.messages[1];
    EXPECT_TRUE(ended.desktopOpened.empty());
}

TEST(ExportReportDoc, MissingReportDoesNothing) {
    TempFolder folder("doc_missing");
    Recorder rec(folder.path.string());
    ExportReportDoc(rec.services, folder.File("set.FOS"));
    EXPECT_TRUE(rec.ranAndWaited.empty());
    EXPECT_TRUE(rec.messages.empty());
}

// An export that cannot be written under the system's file-size limit, over an earlier file the
// user agreed to replace: one box after the question names the file the user chose (never a copy
// in a folder of the system's) and the reason; the earlier file stays, nothing else is left and
// nothing is opened.
TEST(Exports, AtTheFileSizeLimitTheBoxNamesTheChosenFileAndTheReason) {
    for (const std::string extension : {"txt", "doc"}) {
        SCOPED_TRACE(extension);
        TempFolder folder("exp_limit_" + extension);
        folder.CopyFixture("block_before_header.rpt", "set.FOS");
        const std::string target = folder.File("set." + extension);
        folder.Write("set." + extension, "old");
        Recorder rec(folder.path.string());
        rec.desktopWorks = true;
        rec.pagesmithWrites = true;
        rec.answers = {"Yes"};
        TxtRenderer renderer;
        {
            orvelt::testing_support::FullDisk limit;
            if (extension == "txt") {
                ExportReportTxt(renderer, rec.services, folder.File("set.FOS"));
            } else {
                ExportReportDoc(rec.services, folder.File("set.FOS"));
            }
        }
        ASSERT_EQ(rec.messages.size(), 2u);
        EXPECT_NE(rec.messages[0].find("Volete sovrascrivere il file"), std::string::npos);
        const std::string& box = rec.messages[1];
        EXPECT_NE(box.find(orvelt::platform::FileNameText(target)), std::string::npos) << box;
        EXPECT_NE(box.find("il file supera la dimensione massima ammessa"), std::string::npos) << box;
        EXPECT_EQ(box.find("orvelt-export"), std::string::npos) << box;
        EXPECT_EQ(FileBytes(target), "old");
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path)) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"set.FOS", "set." + extension}));
        EXPECT_TRUE(rec.ranAndWaited.empty());
        EXPECT_TRUE(rec.desktopOpened.empty());
        EXPECT_TRUE(rec.started.empty());
    }
}

} // namespace
