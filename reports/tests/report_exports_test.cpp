// The text and document exports with recorded platform services: questions, file names, which
// program opens the result and what the user is told.
#include "reports/report_exports.h"

#include "reports/tests/test_support.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace reports_test;
using namespace orvelt::reports;

struct Recorder {
    std::vector<std::string> messages;     // text of each box
    std::deque<std::string> answers;       // buttons, in order
    std::optional<std::string> chosenFile; // the file dialog's answer
    std::vector<std::string> dialogPresets;
    std::vector<std::vector<std::string>> started; // program then args
    std::vector<std::vector<std::string>> ranAndWaited;
    std::vector<std::string> desktopOpened;
    bool desktopWorks = false;
    std::string onRun; // file a "pagesmith" run creates, if any
    ExportServices services;

    explicit Recorder(const std::string& programFolder) {
        services.programFolder = programFolder;
        services.runAndWait = [this](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            ranAndWaited.push_back(call);
            if (!onRun.empty()) {
                ASSERT_TRUE(orvelt::WriteFileAtomic(onRun, "{\\rtf1}").ok());
            }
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
        services.messageBox = [this](const std::string& text, const std::string& title, ExportIcon,
                                     bool yesNo) {
            messages.push_back(title + "|" + text);
            if (!yesNo) {
                return std::string("OK");
            }
            std::string answer = answers.empty() ? "No" : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return answer;
        };
        services.chooseTextFile = [this](const std::string& preset) {
            dialogPresets.push_back(preset);
            return chosenFile;
        };
        services.translate = [](std::string_view text) { return std::string(text); };
    }
};

TEST(TextNameFromChosen, DropsAShortExtension) {
    struct Case {
        const char* chosen;
        const char* name;
    };
    const Case cases[] = {
        {"/d/report.doc", "/d/report.txt"},
        {"/d/report.ab", "/d/report.txt"},
        {"/d/report.", "/d/report.txt"},
        {"/d/report.text", "/d/report.text.txt"},
        {"/d/report", "/d/report.txt"},
        {"/d.x/report", "/d.x/report.txt"},
        {"", ".txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextNameFromChosen(c.chosen), c.name) << c.chosen;
    }
}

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

TEST(ExportReportTxt, WithoutEditorTheDesktopOpensItOrTheUserIsTold) {
    for (const bool desktop : {true, false}) {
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
            ASSERT_EQ(rec.messages.size(), 1u);
            EXPECT_EQ(rec.messages[0],
                      "ATTENZIONE!|Non \xE8 stato trovato un editor di testi per il formato TXT. "
                      "Il programma ha comunque creato il file:\n" +
                          folder.File("set.txt"));
        }
    }
}

TEST(ExportReportTxt, ExistingTextFileYesReplacesNoChoosesAnotherName) {
    struct Case {
        const char* answer;
        std::optional<std::string> chosen; // relative to the folder
        const char* written;               // nullptr: nothing written
    };
    const Case cases[] = {
        {"Yes", std::nullopt, "set.txt"},
        {"No", std::string("other.doc"), "other.txt"},
        {"No", std::string("other.report"), "other.report.txt"},
        {"No", std::nullopt, nullptr}, // cancelled: nothing written, no editor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + std::string(" ") + c.chosen.value_or("<cancel>"));
        TempFolder folder("exp_exists");
        folder.CopyFixture("block_before_header.rpt", "set.TBF");
        folder.Write("set.txt", "old");
        Recorder rec(folder.path.string());
        rec.desktopWorks = true;
        rec.answers = {c.answer};
        if (c.chosen) {
            rec.chosenFile = folder.File(*c.chosen);
        }
        TxtRenderer renderer;
        ExportReportTxt(renderer, rec.services, folder.File("set.TBF"));
        ASSERT_GE(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0],
                  "ATTENZIONE!|Volete sovrascrivere il file\n" + folder.File("set.txt") + "?");
        const std::string expected = FileBytes(FixturePath("block_before_header.txt"));
        if (c.written == nullptr) {
            EXPECT_EQ(FileBytes(folder.File("set.txt")), "old");
            EXPECT_TRUE(rec.desktopOpened.empty());
        } else {
            EXPECT_EQ(FileBytes(folder.File(c.written)), expected);
            EXPECT_EQ(rec.desktopOpened, std::vector<std::string>({folder.File(c.written)}));
            if (std::string(c.answer) == "No") {
                EXPECT_EQ(FileBytes(folder.File("set.txt")), "old");
                EXPECT_EQ(rec.dialogPresets, std::vector<std::string>({folder.File("set.txt")}));
            }
        }
    }
}

TEST(ExportReportTxt, UnwritableTextFileIsReportedNotOpened) {
    TempFolder folder("exp_unwritable");
    folder.CopyFixture("block_before_header.rpt", "set.TBF");
    Recorder rec(folder.path.string());
    rec.desktopWorks = true;
    rec.answers = {"No"};
    folder.Write("set.txt", "old");
    rec.chosenFile = "/nonexistent-folder-orvelt/x.txt";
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
    rec.onRun = folder.File("set.doc");
    ExportReportDoc(rec.services, folder.File("set.FOS"));
    ASSERT_EQ(rec.ranAndWaited.size(), 1u);
    EXPECT_EQ(rec.ranAndWaited[0],
              std::vector<std::string>({folder.File("pagesmith"), folder.File("set.FOS")}));
    EXPECT_EQ(rec.started, std::vector<std::vector<std::string>>({{viewer, folder.File("set.doc")}}));
    EXPECT_TRUE(rec.messages.empty());
}

TEST(ExportReportDoc, NoViewerNamesTheDocument) {
    TempFolder folder("doc_noviewer");
    folder.CopyFixture("block_before_header.rpt", "set.FOS");
    Recorder rec(folder.path.string());
    rec.onRun = folder.File("set.doc");
    ExportReportDoc(rec.services, folder.File("set.FOS"));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0],
              "ATTENZIONE!|Non \xE8 stato trovato n\xE8 un visualizzatore n\xE8 un editor di testi "
              "per il formato DOC. Il programma ha comunque creato il file:\n" +
                  folder.File("set.doc"));
}

TEST(ExportReportDoc, DocumentNotMadeIsReportedAndAnOldOneIsNotShown) {
    TempFolder folder("doc_failed");
    folder.CopyFixture("block_before_header.rpt", "set.FOS");
    folder.Write("set.doc", "an old document");
    Recorder rec(folder.path.string());
    rec.desktopWorks = true;
    ExportReportDoc(rec.services, folder.File("set.FOS"));
    EXPECT_FALSE(fs::exists(folder.File("set.doc")));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "ATTENZIONE!|File non trovato\n" + folder.File("set.doc"));
    EXPECT_TRUE(rec.desktopOpened.empty());
    EXPECT_TRUE(rec.started.empty());
}

TEST(ExportReportDoc, MissingReportDoesNothing) {
    TempFolder folder("doc_missing");
    Recorder rec(folder.path.string());
    ExportReportDoc(rec.services, folder.File("set.FOS"));
    EXPECT_TRUE(rec.ranAndWaited.empty());
    EXPECT_TRUE(rec.messages.empty());
}

} // namespace
