// Helper program of the platform tests: runs the interactions named on its command line and
// prints each result on a line of its own.
//   msgbox:<YesNo|OK|OKCancel>   input   open   save   color   sleep:<ms>   args <file> <arg>...
//   fsize <bytes> <folder>: as a program with windows at start-up, then under a file-size limit of
//   <bytes>: how a save of twice that much into <folder> ends, what it leaves there, and how a
//   program started then ends when it writes past the limit.
#include "base/textfile.h"
#include "platform/dialogs.h"
#include "platform/process.h"

#include <QApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace orvelt::platform;

namespace {

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        if (command == "msgbox:YesNo") {
            Print(MessageBox("Continuare?", "Domanda", MsgIcon::Question, MsgButtons::YesNo));
        } else if (command == "msgbox:OK") {
            Print(MessageBox("Fatto", "Info", MsgIcon::Information, MsgButtons::OK));
        } else if (command == "input") {
            Print(InputBox("Nome", "Nuovo").value_or("<cancel>"));
        } else if (command == "open") {
            Print(OpenFileDialog({"Apri", "Rilievi|*.ril", "ril", ""}).value_or("<cancel>"));
        } else if (command == "save") {
            Print(SaveFileDialog({"Salva", "Rilievi|*.ril", "ril", ""}).value_or("<cancel>"));
        } else if (command.rfind("sleep:", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(command.substr(6))));
        } else if (command == "fsize" && i + 2 < argc) {
            SurviveFileSizeLimit();
            const rlim_t bytes = std::stoul(argv[++i]);
            const std::string folder = argv[++i];
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            const orvelt::Status saved =
                orvelt::WriteFileAtomic(folder + "/B.FAM", std::string(2 * bytes, 'x'));
            Print(saved.ok() ? "saved" : "not saved: " + saved.reason);
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                Print("left: " + entry.path().filename().string());
            const ProgramEnd end = StartAndWaitForEnd(
                "/bin/sh", {"-c", "exec head -c " + std::to_string(2 * bytes) + " /dev/zero > '" + folder + "/B.FAC'"});
            Print(end.signalled() ? "child signalled " + std::to_string(end.code)
                                  : "child exited " + std::to_string(end.code));
        } else if (command == "args" && i + 1 < argc) {
            std::ofstream out(argv[++i], std::ios::binary);
            for (++i; i < argc; ++i) {
                out << argv[i] << '\n';
            }
        }
    }
    return 0;
}
