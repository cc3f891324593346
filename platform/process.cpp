#include "platform/process.h"

#include "platform/encoding.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

namespace orvelt::platform {

namespace {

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
    QProcess process;
    if (!environment.empty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment)
            variables.insert(QString::fromStdString(name), FileNameToQString(value));
        process.setProcessEnvironment(variables);
    }
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process](QProcess::ProcessError) {
        if (process.state() == QProcess::NotRunning) {
            loop.quit();
        }
    });
    process.start(FileNameToQString(program), QtArgs(args));
    if (!process.waitForStarted(-1)) {
        return false;
    }
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    return true;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& args) {
    return QProcess::startDetached(FileNameToQString(program), QtArgs(args));
}

bool OpenWithDesktop(const std::string& filePath) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(FileNameToQString(filePath))))
        return true;
    // A platform without desktop services (no window system integration of its own): the
    // freedesktop opener, when the system has one.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {FileNameToQString(filePath)});
}

} // namespace orvelt::platform
