/*
 * Runs external programs through QProcess without a shell and reports how they ended.
 * StartAndWaitForEnd does the work; StartAndWait and StartAndWaitForExit reduce its ProgramEnd to
 * a started flag or an exit status, and OpenWithDesktop uses that status to wait for xdg-open.
 * While a program runs, a local event loop keeps the caller's windows working.
 * SurviveFileSizeLimit installs a SIGXFSZ handler for the whole process.
 */
#include "platform/process.h"

#include "platform/encoding.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <csignal>

namespace orvelt::platform {

namespace {

// Each argument is converted as a file name, in the file system's encoding.
QStringList QtArgs(const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& arg : args) {
        list << FileNameToQString(arg);
    }
    return list;
}

} // namespace

bool StartAndWait(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& environment) {
    return StartAndWaitForEnd(program, args, environment).started();
}

std::optional<int> StartAndWaitForExit(const std::string& program, const std::vector<std::string>& args,
                                       const std::vector<std::pair<std::string, std::string>>& environment) {
    const ProgramEnd end = StartAndWaitForEnd(program, args, environment);
    if (!end.started()) return std::nullopt;
    // A signal gives -1 whatever its number, while an exit status keeps its own value.
    return end.signalled() ? -1 : end.code;
}

ProgramEnd StartAndWaitForEnd(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::pair<std::string, std::string>>& environment) {
    QProcess process;
    // An environment is set only when variables are added; otherwise the child inherits the
    // caller's environment as it stands.
    if (!environment.empty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment)
            variables.insert(QString::fromStdString(name), FileNameToQString(value));
        process.setProcessEnvironment(variables);
    }
    // Output and input go straight to the caller's own channels, so nothing has to read the
    // child's pipes during the wait.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // errorOccurred can also fire while the process is still running, for example on a read or
    // write error. The loop stops only once the process is no longer running, so such errors do
    // not end the wait early.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process](QProcess::ProcessError) {
        if (process.state() == QProcess::NotRunning) {
            loop.quit();
        }
    });
    process.start(FileNameToQString(program), QtArgs(args));
    // A timeout of -1 waits with no time limit. When the program fails to start, the default
    // ProgramEnd is returned, which has kind NotStarted.
    if (!process.waitForStarted(-1)) {
        return {};
    }
    // When the program has already ended, the loop is skipped, so exec does not wait for a
    // finished signal that would not come again.
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    // On Unix, QProcess gives a program that a signal ended as a crash, with the signal's number
    // as its exit code.
    if (process.exitStatus() == QProcess::CrashExit)
        return {ProgramEnd::Kind::Signalled, process.exitCode()};
    return {ProgramEnd::Kind::Exited, process.exitCode()};
}

namespace {

void IgnoreFileSizeSignal(int) {}

} // namespace

void SurviveFileSizeLimit() {
    struct sigaction action {};
    action.sa_handler = IgnoreFileSizeSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets other system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
}

bool StartDetached(const std::string& program, const std::vector<std::string>& args) {
    return QProcess::startDetached(FileNameToQString(program), QtArgs(args));
}

bool OpenWithDesktop(const std::string& filePath) {
    // The freedesktop opener, when the system has one, is waited for: it ends with status 0 only
    // when an application took the file (the desktop services would start it and not look back).
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        return StartAndWaitForExit(FileNameFromQString(opener), {filePath}) == 0;
    // Without xdg-open, the result only says whether the desktop services accepted the request,
    // not whether an application opened the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FileNameToQString(filePath)));
}

} // namespace orvelt::platform
