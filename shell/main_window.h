// orvelt32's main window menu1: the menu, start-up, shut-down, help, the about box and the
// data-set commands. Commands of other subsystems are attached by name with SetCommand.
#pragma once

#include "editors/masks/masks.h"
#include "shell/shell_core.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace orvelt::shell {

// What the main program keeps for the whole run.
struct ShellState {
    std::string CurrentDataSet;
    DataSetMemory memory;
    std::vector<int> HelpContextIds = std::vector<int>(kMaxHelpPairs + 1, 0);
    MaskTables masks;
    std::string programFolder;
};

// One item of the menu: its control name, its parent's, the Italian caption and the index into
// HelpContextIds of its help context (0 for none).
struct MenuItem {
    const char* name;
    const char* parent; // "" for the menu bar
    const char* caption;
    int helpIndex;
    bool hidden;        // hidden and disabled
};

// The menu of menu1 in display order.
const std::vector<MenuItem>& MainMenuItems();

class MainWindow : public QMainWindow {
public:
    // Builds the window and its menu (untranslated captions); StartUp does the rest.
    explicit MainWindow(ShellState& state);

    // The start-up of the main program, in its fixed order. `commandLine` is the program's
    // arguments joined by one blank. Returns false when the program must end (an error was shown).
    bool StartUp(const std::string& commandLine);

    // Attaches the handler of a menu item (by control name).
    void SetCommand(const std::string& name, std::function<void()> handler);
    // Runs a menu command by control name as a click would; false when no such enabled item.
    bool RunCommand(const std::string& name);
    // The action of a menu item, or nullptr.
    QAction* Action(const std::string& name) const;
    QMenu* Menu(const std::string& name) const;

    ShellState& state() { return state_; }
    // Sets the caption for the current data set ("ORVELT 32" when none).
    void UpdateCaption();

    // Opens the data set `base` as the command line does: the memory of an earlier data set
    // cleared, its titles read, families and face checked when both files exist.
    void ReadDataSet(const std::string& base);

    // The commands of this window.
    void AperturaFile();
    void FileDuplica();
    // The message of a data-set name that cannot be opened (UsableDataSetName).
    void RefuseDataSetName(const std::string& base);
    // The question of Duplica onto an existing data set: the files the copy replaces, removes and keeps.
    static std::string DuplicateQuestion(const DuplicatePlan& plan);
    void About();
    void Fine();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    // A last-folder file that cannot be written: a warning, and the command goes on.
    void ReportLastFolder(const Status& written);
    void ShowHelpIndex(int index);

    ShellState& state_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, int> helpIndexes_;
    QAction* highlighted_ = nullptr;
};

// Deletes temporan and orvname from the current folder, when present.
void RemoveHandOverFiles();

} // namespace orvelt::shell
