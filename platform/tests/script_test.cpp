// The scripted-answer mode: the shared queue, the transcript, exit status 3, and what each
// dialog makes of its answer.
#include "platform/dialogs.h"
#include "platform/script.h"
#include "tests/support/script_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <string>
#include <vector>

namespace orvelt::platform {
namespace {

using testing_support::ScriptedTest;

// This is the helper program built next to the tests, which runs the interactions named in its
// arguments.
const std::string kProbe = std::string(ORVELT_BIN_DIR) + "/../tests/platform_probe";

struct ProbeRun {
    // The value stays -1 unless the process has reported an exit code.
    int exitCode = -1;
    std::string output;
};

ProbeRun RunProbe(const QStringList& args) {
    QProcess process;
    // The probe inherits this process's environment, so the ORVELT_UI_SCRIPT and ORVELT_UI_LOG
    // that the fixture set reach the child.
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QString::fromStdString(kProbe), args);
    // After 60 seconds the expectation fails, but whatever the probe printed is still returned.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

using ScriptQueueTest = ScriptedTest;

TEST_F(ScriptQueueTest, AnswersAreConsumedInOrderAcrossTwoProcesses) {
    // There are five answers. Each probe takes two, and "left over" stays in the queue.
    Script("Yes\nhello world\n/data/galleria.ril\nno\nleft over\n");
    const ProbeRun first = RunProbe({"msgbox:YesNo", "input"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.output, "Yes\nhello world\n");
    EXPECT_EQ(Remaining(), "/data/galleria.ril\nno\nleft over\n");

    const ProbeRun second = RunProbe({"open", "msgbox:YesNo"});
    EXPECT_EQ(second.exitCode, 0);
    // The scripted "no" is printed as "No", the button's name, while the transcript keeps the raw
    // line "no".
    EXPECT_EQ(second.output, "/data/galleria.ril\nNo\n");
    EXPECT_EQ(Remaining(), "left over\n");

    // Both processes write to the one transcript, in the order their answers were taken. The open
    // line has an empty text because the request's initial name was "".
    EXPECT_EQ(Transcript(), (std::vector<std::string>{
                                "msgbox\tDomanda\tContinuare?\tYes",
                                "inputbox\tNuovo\tNome\thello world",
                                "open\tApri\t\t/data/galleria.ril",
                                "msgbox\tDomanda\tContinuare?\tno",
                            }));
}

TEST_F(ScriptQueueTest, EmptyOrMissingScriptEndsWithStatus3) {
    Script("");
    // The first box finds the queue empty, so "input" never runs and nothing is printed.
    const ProbeRun empty = RunProbe({"msgbox:OK", "input"});
    EXPECT_EQ(empty.exitCode, kMissingAnswerExitStatus);
    EXPECT_EQ(empty.output, "");
    // Removing the file covers the missing-file case, which also ends with status 3.
    std::filesystem::remove(script_);
    const ProbeRun missing = RunProbe({"input"});
    EXPECT_EQ(missing.exitCode, kMissingAnswerExitStatus);
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{"msgbox\tInfo\tFatto\t<none>", "inputbox\tNuovo\tNome\t<none>"}));
}

TEST_F(ScriptQueueTest, RunsOutHalfWayThroughAProgram) {
    // The CRLF end is trimmed, so the box gets "OK". The save that follows finds the queue empty.
    Script("OK\r\n");
    const ProbeRun run = RunProbe({"msgbox:OK", "save"});
    EXPECT_EQ(run.exitCode, kMissingAnswerExitStatus);
    EXPECT_EQ(run.output, "OK\n");
    EXPECT_EQ(Transcript(), (std::vector<std::string>{"msgbox\tInfo\tFatto\tOK", "save\tSalva\t\t<none>"}));
}

TEST_F(ScriptQueueTest, TranscriptFieldsAreUtf8WithEscapedLineEnds) {
    Script("Sì, certo\n");
    // "Qualità" and a two-line text with a tab, all Windows-1252.
    const auto answer = InputBox("Riga uno\r\nriga\tdue", "Qualit\xE0");
    ASSERT_TRUE(answer);
    // The UTF-8 answer comes back in Windows-1252, where ì is the single byte 0xEC.
    EXPECT_EQ(*answer, "S\xEC, certo");
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{"inputbox\tQualità\tRiga uno\\nriga\\tdue\tSì, certo"}));
}

TEST_F(ScriptQueueTest, RelativePathsAreAnchoredToTheStartFolder) {
    const auto start = std::filesystem::current_path();
    // The relative values are resolved against folder_, the current folder while AnchorScriptPaths
    // runs.
    std::filesystem::current_path(folder_);
    setenv("ORVELT_UI_SCRIPT", "answers.txt", 1);
    // "sub/.." collapses, so the log becomes folder_/transcript.txt.
    setenv("ORVELT_UI_LOG", "sub/../transcript.txt", 1);
    AnchorScriptPaths();
    // Changing the folder back afterwards must not change which files are used.
    std::filesystem::current_path(start); // a program changes folder after its start
    Script("Yes\n");
    EXPECT_EQ(ScriptedAnswer("msgbox", "t", "x"), std::optional<std::string>("Yes"));
    EXPECT_EQ(std::string(std::getenv("ORVELT_UI_SCRIPT")), (folder_ / "answers.txt").string());
    EXPECT_EQ(Transcript(), std::vector<std::string>{"msgbox\tt\tx\tYes"});
}

TEST_F(ScriptQueueTest, NotScriptedWhenTheVariableIsUnset) {
    // With the variable unset, no file is read and nothing is logged.
    unsetenv("ORVELT_UI_SCRIPT");
    EXPECT_FALSE(ScriptedMode());
    EXPECT_FALSE(ScriptedAnswer("msgbox", "t", "x"));
}

struct MessageBoxCase {
    MsgButtons buttons;
    const char* line;
    const char* expected;
};

class MessageBoxAnswerTest : public ScriptedTest, public ::testing::WithParamInterface<MessageBoxCase> {};

TEST_P(MessageBoxAnswerTest, ScriptLineNamesTheButton) {
    // Each case writes a one-line script, so the box takes exactly that line.
    Script(std::string(GetParam().line) + "\n");
    EXPECT_EQ(MessageBox("text", "title", MsgIcon::Question, GetParam().buttons), GetParam().expected);
}

// The cases show that matching ignores case and surrounding blanks (" Retry ", "NO"). A line
// naming no button of the box gives Cancel for YesNoCancel, No for YesNo and OK for OK.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxAnswerTest,
    ::testing::Values(MessageBoxCase{MsgButtons::YesNo, "Yes", "Yes"},
                      MessageBoxCase{MsgButtons::YesNo, "NO", "No"},
                      MessageBoxCase{MsgButtons::YesNoCancel, "cancel", "Cancel"},
                      MessageBoxCase{MsgButtons::AbortRetryIgnore, " Retry ", "Retry"},
                      MessageBoxCase{MsgButtons::AbortRetryIgnore, "Ignore", "Ignore"},
                      MessageBoxCase{MsgButtons::OKCancel, "OK", "OK"},
                      MessageBoxCase{MsgButtons::RetryCancel, "Retry", "Retry"},
                      // A line that names no button of the box: the box closed without a choice.
                      MessageBoxCase{MsgButtons::YesNoCancel, "Esci", "Cancel"},
                      MessageBoxCase{MsgButtons::YesNo, "OK", "No"},
                      MessageBoxCase{MsgButtons::OK, "Yes", "OK"}));

using DialogAnswerTest = ScriptedTest;

TEST_F(DialogAnswerTest, CancelAndPathsAndColours) {
    // Each call takes the next of the eight lines. "<cancel>" gives nullopt, while an empty line
    // gives an empty string.
    Script("<cancel>\n\n/tmp/nuovo\n/tmp/nuovo.txt\n<cancel>\n65280\n16777216\n<cancel>\n");
    EXPECT_FALSE(InputBox("p", "t"));
    EXPECT_EQ(InputBox("p", "t"), std::optional<std::string>(""));
    // The default extension "ril" is added to a name without one and not added to
    // "/tmp/nuovo.txt".
    EXPECT_EQ(SaveFileDialog({"Salva", "", "ril", ""}), std::optional<std::string>("/tmp/nuovo.ril"));
    EXPECT_EQ(SaveFileDialog({"Salva", "", "ril", ""}), std::optional<std::string>("/tmp/nuovo.txt"));
    EXPECT_FALSE(OpenFileDialog({"Apri", "", "", ""}));
    // 65280 fits in 24 bits. 16777216 is 2^24, one past the largest 24-bit value, so it gives
    // nullopt, and the last "<cancel>" answers ColorDialog(255).
    EXPECT_EQ(ColorDialog(0), std::optional<long>(65280));
    EXPECT_FALSE(ColorDialog(0)); // beyond 24 bits
    EXPECT_FALSE(ColorDialog(255));
}

TEST_F(DialogAnswerTest, PathsAreFileNamesInTheFileSystemsEncoding) {
    // The paths are UTF-8 bytes, as the file system holds them, and come back unchanged rather
    // than converted to Windows-1252.
    Script("/dati \xC3\xA8/prova.ril\n/dati \xC3\xA8/copia\n");
    EXPECT_EQ(OpenFileDialog({"Apri", "", "", "/dati \xC3\xA8/vecchio"}),
              std::optional<std::string>("/dati \xC3\xA8/prova.ril"));
    EXPECT_EQ(SaveFileDialog({"Salva", "", "ril", ""}), std::optional<std::string>("/dati \xC3\xA8/copia.ril"));
    // The transcript shows the initial name as it reads, once encoded.
    EXPECT_EQ(Transcript().at(0), "open\tApri\t/dati \xC3\xA8/vecchio\t/dati \xC3\xA8/prova.ril");
}

} // namespace
} // namespace orvelt::platform
