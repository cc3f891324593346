/*
 * Builds the shell's main window and keeps its data set open through the shared ShellState, whose
 * CurrentDataSet holds the data set's base path without extension. A fixed table of menu items
 * becomes nested menus and actions keyed by item name; SetCommand binds a handler to a name and
 * RunCommand fires it. StartUp must run once after construction and before the window is shown: it
 * loads the help id map and the editor masks, opens a data set named on the command line, and only
 * then translates every caption. Apri and Duplica choose, check and read or copy data sets, and
 * Uscita or closing the window removes the hand-over files.
 */
#include "shell/main_window.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "dataset/surveyfile.h"
#include "kinematics/families_face.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/help.h"
#include "platform/printer.h"
#include "plot/varsub.h"
#include "shell/about_box.h"
#include "texts/translate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>

namespace orvelt::shell {

namespace fs = std::filesystem;

// Each entry gives name, parent, caption, help index and hidden flag. A parent must come before
// its children, because BuildMenu looks the parent up with at(), which throws for a menu not yet
// made. A help index of 0 gives no topic on F1, and hidden items exist but stay invisible and
// disabled, so RunCommand refuses them.
const std::vector<MenuItem>& MainMenuItems() {
    static const std::vector<MenuItem> items = {
        {"fileClustering", "", "&Archivi", 0, false},
        {"AperturaFile", "fileClustering", "&Apri", 7, false},
        {"FileDuplica", "fileClustering", "&Duplica", 8, false},
        {"PrintSetup", "fileClustering", "&Configura Stampante", 9, false},
        {"HelpApri", "fileClustering", "&Help", 0, false},
        {"Edizione", "", "&Edizione", 0, false},
        {"EdizioneRilievo", "Edizione", "&Rilievo Geostrutturale", 10, false},
        {"EdizioneFamiglie", "Edizione", "&Parametri Famiglie", 11, false},
        {"EdizioneParametri", "Edizione", "Parametri &Fronte", 12, false},
        {"EdizioneTirantatura", "Edizione", "&Tirantatura", 0, true},
        {"EditTit", "Edizione", "&Titoli", 14, false},
        {"HelpEdizione", "Edizione", "&Help", 0, false},
        {"calcoli", "", "&Calcoli", 0, false},
        {"CalcoliGenerazioneFamiglie", "calcoli", "&Generazione Famiglie", 15, false},
        {"CalcoloAnalisiBlocchi", "calcoli", "&Analisi Cinematismi", 16, false},
        {"CalcoliMappeReali", "calcoli", "Calcolo Mappe &Reali", 17, false},
        {"CalcoliMappePseudoCasuali", "calcoli", "Generazione Mappe &Pseudocasuali", 18, false},
        {"CalcoliMappeCasuali", "calcoli", "Generazione Mappe &Casuali", 0, true},
        {"CalcoloBlocchi", "calcoli", "Calcolo &Blocchi", 20, false},
        {"HelpCalcoli", "calcoli", "&Help", 0, false},
        {"Stampa", "", "&Stampa", 0, false},
        {"StampaDatiInput", "Stampa", "&Dati di input", 0, true},
        {"TabulatiDati", "StampaDatiInput", "&Tabulati", 0, false},
        {"VideoDati", "StampaDatiInput", "&Video", 0, false},
        {"EsportaDati", "StampaDatiInput", "&Esporta", 0, false},
        {"famiglie", "Stampa", "&Famiglie", 25, false},
        {"StampaFamiglie", "famiglie", "&Grafica", 26, false},
        {"VideoFamiglie", "famiglie", "Visualizza &Anteprima Tabulati", 28, false},
        {"TabulatiFamiglie", "famiglie", "Stampa &Rapida Tabulati", 27, false},
        {"EsportaFamiglie", "famiglie", "&Esporta Tabulati in Formato DOC", 29, false},
        {"espotxtfam", "famiglie", "Esporta Tabulati in Formato &TXT", 50, false},
        {"Cinematismi", "Stampa", "&Cinematismi", 30, false},
        {"StampaAnalisi", "Cinematismi", "&Grafica", 31, false},
        {"TabulatiCinematismi", "Cinematismi", "&Tabulati", 0, true},
        {"VideoCinematismi", "Cinematismi", "&Video", 0, true},
        {"EsportaCinematisimi", "Cinematismi", "&Esporta", 0, true},
        {"mapparegioni", "Stampa", "&Mappa Regioni", 35, false},
        {"StampaRegioni", "mapparegioni", "&Grafica", 36, false},
        {"VideoRegioni", "mapparegioni", "Visualizza &Anteprima Tabulati", 38, false},
        {"TabulatiRegioni", "mapparegioni", "Stampa &Rapida Tabulati", 37, false},
        {"EsportaRegioni", "mapparegioni", "&Esporta Tabulati in Formato DOC", 39, false},
        {"espotxtreg", "mapparegioni", "Esporta Tabulati in Formato &TXT", 51, false},
        {"blocchi", "Stampa", "&Blocchi", 40, false},
        {"StampaBlocchi", "blocchi", "&Grafica", 41, false},
        {"VideoBlocchi", "blocchi", "Visualizza &Anteprima Tabulati", 43, false},
        {"TabulatiBlocchi", "blocchi", "Stampa &Rapida Tabulati", 42, false},
        {"EsportaBlocchi", "blocchi", "&Esporta Tabulati in Formato DOC", 44, false},
        {"espotxtblo", "blocchi", "Esporta Tabulati in Formato &TXT", 52, false},
        {"ConfiguraStampa", "Stampa", "Configura &Grafica", 45, false},
        {"HelpStampa", "Stampa", "&Help", 0, false},
        {"fine", "", "&Uscita", 0, false},
        {"menuhelp", "", "&Help", 0, false},
        {"Sommario", "menuhelp", "&Sommario", 0, false},
        {"About", "menuhelp", "&Info", 0, false},
    };
    return items;
}

namespace {

// Items that open a submenu (they are the parent of another item).
bool IsSubmenu(const MenuItem& item) {
    // Scans the whole table for a child, so "famiglie" is a submenu (StampaFamiglie names it)
    // while "fine" is not.
    for (const auto& other : MainMenuItems())
        if (std::string_view(other.parent) == item.name) return true;
    return false;
}

// Makes `folder` the current folder; a folder that is gone leaves the current one as it was.
void SetCurrentFolder(const std::string& folder) {
    // The error_code overload keeps a missing or unreachable folder from throwing.
    std::error_code ignored;
    fs::current_path(folder, ignored);
}

} // namespace

// The names are relative, so the files go from whatever folder is current at the call; Fine and
// closeEvent both call this.
void RemoveHandOverFiles() {
    for (const char* name : {"temporan", "orvname"}) RemoveFileIfPresent(name);
}

MainWindow::MainWindow(ShellState& state) : state_(state) {
    setObjectName("menu1");
    setWindowTitle("ORVELT 32");
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // The background picture Image1 at the top left corner, 15360 x 11520 twips.
    auto* central = new QWidget(this);
    auto* background = new QLabel(central);
    background->setObjectName("Image1");
    // Twips at 1440 per inch become pixels at 96 dpi: 15360 * 96 / 1440 = 1024 and 11520 * 96 /
    // 1440 = 768.
    background->setGeometry(0, 0, 15360 * 96 / 1440, 11520 * 96 / 1440);
    background->setText("ORVELT");
    background->setAlignment(Qt::AlignCenter);
    background->setStyleSheet("QLabel { font-size: 48pt; color: #f0f0f0;"
                              " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #5a4632, stop:1 #a08c6e); }");
    setCentralWidget(central);
    BuildMenu();
}

// Top-level items and items with children become QMenus stored in menus_; all others become plain
// actions of their parent menu. Every item's action lands in actions_ and its help index in
// helpIndexes_, both keyed by name, which Action, RunCommand and the F1 filter rely on.
void MainWindow::BuildMenu() {
    for (const auto& item : MainMenuItems()) {
        const QString caption = QString::fromLatin1(item.caption);
        QMenu* parentMenu = *item.parent ? menus_.at(item.parent) : nullptr;
        QAction* action = nullptr;
        if (IsSubmenu(item) || !*item.parent) {
            auto* menu = new QMenu(caption, this);
            menu->setObjectName(item.name);
            // The filter on each menu lets eventFilter catch F1 while an item of that menu is
            // highlighted.
            menu->installEventFilter(this);
            // highlighted_ follows the hover, so it names the last item the pointer or keys rested
            // on in any menu.
            connect(menu, &QMenu::hovered, this, [this](QAction* a) { highlighted_ = a; });
            menus_[item.name] = menu;
            action = parentMenu ? parentMenu->addMenu(menu) : menuBar()->addMenu(menu);
            // Uscita keeps its QMenu in menus_, so StartUp still retitles it, but the bar shows a
            // plain action that triggers at once instead of opening an empty menu.
            if (!*item.parent && !IsSubmenu(item)) {
                // A top-level item without a submenu (Uscita) is a command of its own.
                menuBar()->removeAction(action);
                action = menuBar()->addAction(caption);
            }
        } else {
            action = parentMenu->addAction(caption);
        }
        // eventFilter finds the help index through this object name.
        action->setObjectName(item.name);
        if (item.hidden) {
            action->setVisible(false);
            action->setEnabled(false);
        }
        actions_[item.name] = action;
        helpIndexes_[item.name] = item.helpIndex;
    }
    // Only the window's own commands are bound here; the editing, calculation and print commands
    // get their handlers later from main through SetCommand. The numbers 46 to 49 are keys into
    // HelpContextIds.
    SetCommand("AperturaFile", [this] { AperturaFile(); });
    SetCommand("FileDuplica", [this] { FileDuplica(); });
    SetCommand("PrintSetup", [] { platform::PrintSetupDialog(); });
    SetCommand("HelpApri", [this] { ShowHelpIndex(46); });
    SetCommand("HelpEdizione", [this] { ShowHelpIndex(47); });
    SetCommand("HelpCalcoli", [this] { ShowHelpIndex(48); });
    SetCommand("HelpStampa", [this] { ShowHelpIndex(49); });
    SetCommand("Sommario", [] { platform::ShowHelpContents(HelpFile()); });
    SetCommand("About", [this] { About(); });
    SetCommand("fine", [this] { Fine(); });
}

// Earlier connections are dropped first, so a second SetCommand on a name replaces its handler
// instead of running both; an unknown name is ignored.
void MainWindow::SetCommand(const std::string& name, std::function<void()> handler) {
    QAction* action = Action(name);
    if (!action) return;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

// Refuses unknown names, disabled actions (hidden items among them) and submenu entries, returning
// false so a caller can tell a command that did not run.
bool MainWindow::RunCommand(const std::string& name) {
    QAction* action = Action(name);
    if (!action || !action->isEnabled() || action->menu()) return false;
    action->trigger();
    return true;
}

QAction* MainWindow::Action(const std::string& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::Menu(const std::string& name) const {
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

// The prefix stays upper case and only the remainder of DataSetCaption is decoded and lower-cased,
// so a data set Cava1 is shown as "ORVELT - cava1". DataSetCaption must return at least the
// prefix's nine characters, or substr throws.
void MainWindow::UpdateCaption() {
    if (state_.CurrentDataSet.empty()) {
        setWindowTitle("ORVELT 32");
        return;
    }
    // The name is a file name: decoded as the file system spells it, then lower-cased whole.
    const std::string prefix = "ORVELT - ";
    const std::string caption = DataSetCaption(state_.CurrentDataSet);
    setWindowTitle(QString::fromLatin1(prefix.c_str()) +
                   platform::FileNameToQString(caption.substr(prefix.size())).toLower());
}

bool MainWindow::StartUp(const std::string& commandLine) {
    state_.CurrentDataSet.clear();
    std::error_code ec;
    // Failure is ignored because the folder usually exists already; Apri falls back to it when no
    // last folder is recorded.
    fs::create_directory(JoinPath(state_.programFolder, "data"), ec); // may exist already

    const std::string idmap = JoinPath(state_.programFolder, "idmap.txt");
    // The help id map is optional, but one that is present and unreadable stops the start-up after
    // its message.
    if (FileExists(idmap)) {
        if (Status s = ReadHelpIdMap(idmap, state_.HelpContextIds); !s.ok()) {
            platform::MessageBox(StatusMessage(s),
                                 platform::WarningTitle(), platform::MsgIcon::Critical);
            return false;
        }
    }

    // Mask texts are translated and converted from OEM to ANSI as they are loaded; all four masks
    // must load or the program does not start.
    const MaskTextServices texts{[](std::string_view t) { return Translate(t); },
                                 [](std::string& t) { plot::OemToAnsiText(t); }};
    std::vector<std::string> maskPaths;
    for (const char* name : {"edittab.MAV", "editfam.MAV", "editfro.MAV", "edittit.MAV"})
        maskPaths.push_back(JoinPath(state_.programFolder, name));
    if (Status s = LoadMasks(maskPaths, texts, state_.masks, EditorMaskShapes()); !s.ok()) {
        platform::MessageBox(StatusMessage(s),
                             platform::WarningTitle(), platform::MsgIcon::Critical);
        return false;
    }

    // The command line is a base path: with base.ril present and a usable name it becomes the
    // current data set and is read; an unusable name is refused with a box and the window opens
    // empty; a missing survey is passed over silently.
    if (!commandLine.empty()) {
        if (FileExists(commandLine + ".ril") && !UsableDataSetName(commandLine)) {
            RefuseDataSetName(commandLine);
        } else if (FileExists(commandLine + ".ril")) {
            state_.CurrentDataSet = commandLine;
            ReadDataSet(commandLine);
        }
    } else {
        ShowAboutBox(nullptr, state_.CurrentDataSet);
    }

    // Captions are translated only after the masks and the data set have loaded, so a box shown
    // during start-up comes while the menu still holds the Italian captions. A menu's title is
    // separate from its action's text and is copied here.
    for (const auto& item : MainMenuItems()) {
        QAction* action = actions_.at(item.name);
        action->setText(platform::ToQString(Translate(item.caption)));
        if (QMenu* menu = Menu(item.name)) menu->setTitle(action->text());
    }
    UpdateCaption();
    return true;
}

// Takes a base path without extension; the survey itself is not read here.
void MainWindow::ReadDataSet(const std::string& base) {
    // Nothing of an earlier data set stays: face, family and survey tables and titles start empty,
    // as for a new data set, and the editors show what this data set's files hold.
    ClearDataSet(state_.memory);
    dataset::TitlesFile titles;
    // A titles file that fails to read leaves the four title lines empty, with no message.
    if (FileExists(base + ".tit") && dataset::ReadTitlesFile(base + ".tit", titles).ok())
        for (int i = 0; i < 4; ++i) state_.memory.TitleLines[i + 1] = titles.lines[i];
    // Families and face only when both files are there; a data set holding only its survey opens.
    if (!FileExists(base + ".FAM") || !FileExists(base + ".PAR")) return;
    kinematics::FamiliesAndFace data;
    // The box only informs: a failure here still leaves the data set open with whatever
    // ReadDataSet has already set.
    if (Status s = kinematics::ReadFamiliesAndFace(base, data); !s.ok()) {
        // More families than the kinematic analysis takes is no fault of the data set: a note.
        platform::MessageBox(kinematics::FamiliesAndFaceMessage(s), Translate("ATTENZIONE") + "!",
                             kinematics::IsAnalysisFamilyLimit(s) ? platform::MsgIcon::Information
                                                                  : platform::MsgIcon::Critical);
    }
}

void MainWindow::ShowHelpIndex(int index) {
    platform::ShowHelpTopic(HelpFile(), state_.HelpContextIds[index]);
}

// An item with help index 0, or a key other than F1, goes on to the default handling.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // F1 on a highlighted menu item opens its help topic.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && highlighted_) {
        const auto it = helpIndexes_.find(highlighted_->objectName().toStdString());
        if (it != helpIndexes_.end() && it->second > 0) {
            ShowHelpIndex(it->second);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::AperturaFile() {
    const std::string& folder = state_.programFolder;
    // On the first Apri no last folder is recorded yet, so the program's data folder is written as
    // the starting place.
    if (!ReadLastFolder(folder)) WriteLastFolder(folder, JoinPath(folder, "data"));
    if (const auto last = ReadLastFolder(folder)) SetCurrentFolder(*last);

    platform::FileDialogRequest request;
    request.filter = "ORVELT|*.ril";
    request.defaultExtension = "ril";
    request.fileName = state_.CurrentDataSet;
    const auto chosen = platform::OpenFileDialog(request);
    const auto existing = chosen ? ExistingSurveyNamed(*chosen) : std::nullopt;
    // An existing survey matching the choice wins; otherwise OpenedSurveyName builds the name,
    // from an empty string when the dialog was cancelled, and no name at all returns to the
    // program folder.
    const auto name = existing ? existing : OpenedSurveyName(chosen.value_or(std::string()));
    if (!name) {
        SetCurrentFolder(folder);
        return;
    }
    if (!UsableDataSetName(BasePathOf(*name))) {
        RefuseDataSetName(BasePathOf(*name));
        SetCurrentFolder(folder);
        return;
    }
    // CurrentDataSet briefly holds the full name with extension; it becomes the base path below
    // once the data set is read or cleared.
    state_.CurrentDataSet = *name;
    // Only an existing survey records its folder as the last one and is read; a new name starts
    // with an empty memory as a new data set.
    if (FileExists(*name)) {
        const std::string dataFolder = FolderPart(*name);
        ReportLastFolder(WriteLastFolder(folder, dataFolder.empty() ? "." : dataFolder));
        ReadDataSet(BasePathOf(*name));
    } else {
        ClearDataSet(state_.memory);
    }
    state_.CurrentDataSet = BasePathOf(*name);
    UpdateCaption();
    // Every path out of Apri restores the program folder as the current one, so relative names
    // used later resolve there.
    SetCurrentFolder(folder);
}

void MainWindow::FileDuplica() {
    const std::string title = Translate("ATTENZIONE") + "!";
    if (state_.CurrentDataSet.empty()) {
        platform::MessageBox(Translate("Occorre definire il nome del file prima di poter eseguire la duplicazione del "
                                       "set di dati."),
                             title, platform::MsgIcon::Critical);
        return;
    }
    const std::string old = state_.CurrentDataSet;
    std::string survey;
    // The dialog repeats after a refused name and after a "No" to overwriting; only a cancel
    // leaves, with the current data set unchanged.
    for (;;) {
        platform::FileDialogRequest request;
        request.filter = "ORVELT|*.ril";
        request.confirmOverwrite = false; // the question below is the only one
        const auto chosen = platform::SaveFileDialog(request);
        if (!chosen) {
            state_.CurrentDataSet = old;
            return;
        }
        survey = ExistingSurveyNamed(*chosen).value_or(DuplicateSurveyName(*chosen));
        if (!UsableDataSetName(BasePathOf(survey))) {
            RefuseDataSetName(BasePathOf(survey));
            continue;
        }
        // Any file of the new data set is asked about, not only its survey. Names as the file
        // system compares them: Copia.ril beside copia.ril is another data set.
        if (DataSetFiles(BasePathOf(survey)).empty()) break;
        // kNoOnEnter makes Enter answer No, so overwriting takes an explicit Yes.
        if (platform::MessageBox(Translate("I file indicati esistono gi\xE0. Volete sovrascriverli?"), title,
                                 platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                 platform::kNoOnEnter) == "Yes")
            break;
    }
    const std::string folder = FolderPart(survey);
    const std::string newBase = BasePathOf(survey);

    // A copy onto the data set itself would empty every file: nothing to copy then. A copy that
    // fails leaves the current data set, its folder and the last folder as they were.
    std::error_code ec;
    // Both names are resolved first, so "./cava" and "cava" count as the same data set and the
    // copy is skipped, while the folder, last folder and caption still move to it.
    const bool same = fs::weakly_canonical(old + ".ril", ec) == fs::weakly_canonical(newBase + ".ril", ec);
    if (!same) {
        // Taken before copying, so the list holds the replaced data set's own files and not the
        // copies.
        const std::vector<std::string> earlier = DataSetFiles(newBase);
        const std::vector<CopyPair> copies = DuplicateCopies(old, newBase);
        for (const auto& copy : copies) {
            // Overwriting is allowed because the user has already agreed to replace existing
            // files.
            fs::copy_file(copy.from, copy.to, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                platform::MessageBox(Translate("Impossibile copiare il file") + ": " +
                                         platform::FileNameText(copy.to),
                                     title, platform::MsgIcon::Critical);
                return;
            }
        }
        // The replaced data set's files that the copy has no counterpart for (results of its own
        // earlier runs) would pass for the copy's: they go with the rest of it.
        std::vector<std::string> copied;
        for (const auto& copy : copies) copied.push_back(copy.to);
        for (const std::string& file : WithoutCounterpart(earlier, copied)) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    }
    // Unlike Apri, Duplica leaves the current folder at the new data set's folder; a survey with
    // no folder part keeps the current one and records ".".
    if (!folder.empty()) SetCurrentFolder(folder);
    ReportLastFolder(WriteLastFolder(state_.programFolder, folder.empty() ? "." : folder));
    state_.CurrentDataSet = newBase;
    UpdateCaption();
}

void MainWindow::RefuseDataSetName(const std::string& base) {
    platform::MessageBox(Translate(kUnusableDataSetName) + "\n\"" + platform::FileNameText(PathAsShown(base)) + "\"",
                         Translate("ATTENZIONE") + "!", platform::MsgIcon::Critical);
}

void MainWindow::ReportLastFolder(const Status& written) {
    // The data set is open all the same; only the next Apri starts elsewhere.
    if (!written.ok())
        platform::MessageBox(StatusMessage(written), Translate("ATTENZIONE") + "!", platform::MsgIcon::Exclamation);
}

void MainWindow::About() { ShowAboutBox(this, state_.CurrentDataSet); }

// closeAllWindows delivers closeEvent, which removes the hand-over files a second time.
void MainWindow::Fine() {
    RemoveHandOverFiles();
    QApplication::closeAllWindows();
    QApplication::exit(0);
}

// Closing the main window any other way also removes the hand-over files so that no later run
// finds them.
void MainWindow::closeEvent(QCloseEvent* event) {
    RemoveHandOverFiles();
    event->accept();
}

} // namespace orvelt::shell
