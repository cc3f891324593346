// Helper program of the platform tests: runs the interactions named on its command line and
// prints each result on a line of its own.
//   msgbox:<YesNo|OK|OKCancel>   input   open   save   color   sleep:<ms>   args <file> <arg>...
#include "platform/dialogs.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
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
        } else if (command == "args" && i + 1 < argc) {
            std::ofstream out(argv[++i], std::ios::binary);
            for (++i; i < argc; ++i) {
                out << argv[i] << '\n';
            }
        }
    }
    return 0;
}
