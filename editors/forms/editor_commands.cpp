#include "editors/forms/editor_commands.h"

#include "base/numbers.h"
#include "editors/core/pentable_editor.h"
#include "editors/forms/entry_forms.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/script.h"
#include "plot/plotter.h"
#include "plot/varsub.h"
#include "texts/translate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QWidget>

#include <array>
#include <cmath>
#include <optional>

namespace orvelt::editors {

namespace {

using platform::FromQString;
using platform::ToQString;

EditorUi MakeUi(const EditorSession& session, QWidget* parent) {
    EditorUi ui;
    ui.message = [](const std::string& text, const std::string& title, bool critical) {
        platform::MessageBox(text, title, critical ? platform::MsgIcon::Critical : platform::MsgIcon::None,
                             platform::MsgButtons::OK);
    };
    ui.question = [](const std::string& text, const std::string& title) {
        return platform::MessageBox(text, title, platform::MsgIcon::Question, platform::MsgButtons::YesNo) ==
               "Yes";
    };
    ui.replaceQuestion = [](const std::string& text, const std::string& title) {
        return platform::MessageBox(text, title, platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                    platform::kNoOnEnter) == "Yes";
    };
    ui.showForm = [&session, parent](DialogExchange& exchange) {
        return RunEntryForm(exchange, parent, session.helpContextIds);
    };
    return ui;
}

template <typename Editor>
void Run(const EditorSession& session, EditorTables& tables, QWidget* parent, Editor editor) {
    const EditorUi ui = MakeUi(session, parent);
    editor(EditorContext{session.dataSet, session.memory, session.masks, tables, ui});
}

// ---- Editacfg: the pen table editor ---------------------------------------------------------

// The font families installed, by their own names: the font system's foundry tag ("C059 [UKWN]")
// dropped, each family once, hidden system families left out.
QStringList FontFamilies() {
    QStringList families;
    for (QString family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        family.remove(QRegularExpression("\\s*\\[[^\\]]*\\]$"));
        if (!family.isEmpty() && !families.contains(family)) families << family;
    }
    return families;
}

// Black or white, whichever stands out more from `background`: white below the relative luminance
// (linear sRGB) at which both give the same contrast, so the name always reads on its colour.
QColor CaptionColour(const QColor& background) {
    const auto linear = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(background.red()) + 0.7152 * linear(background.green()) + 0.0722 * linear(background.blue());
    return luminance < 0.179 ? QColor(Qt::white) : QColor(Qt::black);
}

class PenTableForm : public QWidget {
public:
    PenTableForm(PenTableEditorModel model, std::string path, plot::Plotter* plotter, QWidget* parent)
        : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          model_(std::move(model)), path_(std::move(path)), plotter_(plotter) {
        setObjectName("Editacfg");
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(ToQString(Translate("SELEZIONE COLORI")));
        setStyleSheet("PenTableForm { background: white; }");
        list1_ = new QListWidget(this);
        list1_->setGeometry(8, 8, 337, 184);
        for (const std::string& element : model_.Elements())
            list1_->addItem(ToQString(element));
        list2_ = new QListWidget(this);
        list2_->setGeometry(8, 208, 337, 54);
        list2_->setSortingEnabled(true);
        list2_->addItems(FontFamilies());
        // The font a pen names when it is not installed: named here, with the one that draws instead,
        // on two lines below the fonts; the controls below move down to make room.
        constexpr int note = 32;
        fontNote_ = new QLabel(this);
        fontNote_->setObjectName("FontNote");
        fontNote_->setGeometry(8, 264, 337, note);
        fontNote_->setWordWrap(true);
        fontNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* label1 = new QLabel(ToQString(Translate("Spessore (mm)")), this);
        label1->setGeometry(8, 280 + note, 105, 17);
        label1->setAlignment(Qt::AlignCenter);
        text1_ = new QLineEdit(this);
        text1_->setGeometry(8, 304 + note, 105, 24);
        // The margins' frame: each label as wide as its translated text needs (never narrower than
        // designed); a wider frame moves the colours and the buttons to the right.
        auto* frame2 = new QGroupBox(ToQString(Translate("Margini (cm)")), this);
        auto* left = new QLabel(ToQString(Translate("Sinistro")), frame2);
        left->setAlignment(Qt::AlignRight);
        text2_ = new QLineEdit(ToQString(FormatGeneral(model_.Table().sheetOffsetX, 15)), frame2);
        auto* top = new QLabel(ToQString(Translate("Superiore")), frame2);
        top->setAlignment(Qt::AlignRight);
        text3_ = new QLineEdit(ToQString(FormatGeneral(model_.Table().sheetOffsetY, 15)), frame2);
        const int leftWidth = std::max(52, left->fontMetrics().horizontalAdvance(left->text()) + 4);
        const int topWidth = std::max(65, top->fontMetrics().horizontalAdvance(top->text()) + 4);
        left->setGeometry(4, 28, leftWidth, 17);
        text2_->setGeometry(left->geometry().right() + 5, 26, 40, 20);
        top->setGeometry(text2_->geometry().right() + 3, 28, topWidth, 17);
        text3_->setGeometry(top->geometry().right() + 4, 26, 40, 20);
        const int frame2Width = std::max({217, text3_->geometry().right() + 8,
                                          frame2->fontMetrics().horizontalAdvance(frame2->title()) + 24});
        const int shift = frame2Width - 217;
        frame2->setGeometry(128, 272 + note, frame2Width, 57);
        setFixedSize(546 + shift, 335 + note);
        auto* frame1 = new QGroupBox(ToQString(Translate("Colori")), this);
        frame1->setGeometry(352 + shift, 0, 185, 297);
        colours_ = new QButtonGroup(this);
        for (int k = 0; k <= kColours; ++k) {
            auto* option = new QRadioButton(frame1);
            option->setGeometry(8, 20 + 16 * k, 169, 16);
            QFont bold = option->font();
            bold.setBold(true);
            option->setFont(bold);
            colours_->addButton(option, k);
            option->installEventFilter(this);
            ShowColour(k);
        }
        auto* confirm = new QPushButton(ToQString(Translate("&Conferma")), this);
        confirm->setGeometry(352 + shift, 304 + note, 81, 24);
        confirm->setDefault(true);
        cancel_ = new QPushButton(ToQString(Translate("&Annulla")), this);
        cancel_->setGeometry(456 + shift, 304 + note, 81, 24);
        connect(confirm, &QPushButton::clicked, this, [this] { Conferma(); });
        connect(cancel_, &QPushButton::clicked, this, [this] { close(); });
        connect(list1_, &QListWidget::currentRowChanged, this, [this](int row) { Select(row); });
        connect(colours_, &QButtonGroup::idClicked, this, [this](int k) {
            if (!loading_)
                model_.ClickColour(k);
        });
        for (QLineEdit* edit : {text1_, text2_, text3_})
            edit->installEventFilter(this);
        connect(text1_, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!loading_)
                model_.SetWidthText(FromQString(text));
        });
        connect(list2_, &QListWidget::currentTextChanged, this, [this](const QString& font) {
            if (!loading_)
                model_.ChooseFont(FromQString(font));
        });
        if (plotter_)
            plotter_->SetSheetOffsets(model_.Table().sheetOffsetX, model_.Table().sheetOffsetY);
        if (list1_->count() > 0)
            list1_->setCurrentRow(0);
    }

    // One scripted line (see editor_commands.h); false when the line is not an action of the form.
    bool Act(const std::string& line) {
        const std::size_t blank = line.find(' ');
        const std::string verb = line.substr(0, blank);
        const std::string arg = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        const int n = static_cast<int>(NumericPrefix(arg));
        if (verb == "element" && n >= 1 && n <= list1_->count())
            list1_->setCurrentRow(n - 1);
        else if (verb == "colour" && n >= 0 && n <= kColours)
            colours_->button(n)->click();
        else if (verb == "dblclick" && n >= 0 && n <= kColours)
            DoubleClick(n);
        else if (verb == "width")
            text1_->setText(ToQString(arg));
        else if (verb == "font") {
            const auto found = list2_->findItems(ToQString(arg), Qt::MatchExactly);
            if (!found.isEmpty())
                list2_->setCurrentItem(found.front());
            else if (!loading_)
                model_.ChooseFont(arg);
        } else if (verb == "left")
            text2_->setText(ToQString(arg));
        else if (verb == "top")
            text3_->setText(ToQString(arg));
        else if (verb == "conferma")
            Conferma();
        else if (verb == "annulla")
            close();
        else
            return false;
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A number field is checked when it is left for another control of the form, as in every
        // entry form; not on the way out (Annulla, the close box), nor when the window is left.
        if (event->type() == QEvent::FocusOut && !checking_ && !closing_ &&
            !LeavesTheForm(*static_cast<QFocusEvent*>(event))) {
            const std::array<QLineEdit*, 3> edits = NumberFields();
            for (std::size_t f = 0; f < edits.size(); ++f)
                if (watched == edits[f] && Refused(f, false))
                    break;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            const int k = colours_->id(static_cast<QAbstractButton*>(watched));
            if (k >= 0)
                DoubleClick(k);
        }
        return QWidget::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override {
        closing_ = true; // Annulla, the close box or Conferma's end: no field is checked any more
        QWidget::closeEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Enter confirms; Esc leaves as "&Annulla" does, writing nothing.
        if (event->key() == Qt::Key_Escape)
            close();
        else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            Conferma();
        else
            QWidget::keyPressEvent(event);
    }

private:
    void ShowColour(int k) {
        QAbstractButton* option = colours_->button(k);
        if (k == 0) {
            option->setText(ToQString(Translate("Non disegnato")));
            option->setStyleSheet("background: white;");
            return;
        }
        const PaletteColour& colour = model_.Table().colours[static_cast<std::size_t>(k)];
        option->setText(ToQString(colour.name));
        const QColor background(static_cast<int>(colour.value & 255), static_cast<int>((colour.value >> 8) & 255),
                                static_cast<int>((colour.value >> 16) & 255));
        option->setStyleSheet(QString("background: %1; color: %2;")
                                  .arg(background.name(), CaptionColour(background).name()));
    }

    void Select(int row) {
        if (!model_.SelectElement(row))
            return;
        loading_ = true;
        const PenEntry& pen = model_.Pen();
        colours_->button(pen.paletteIndex)->setChecked(true);
        text1_->setText(ToQString(plot::FormatNumberDot(pen.width)));
        const auto found =
            list2_->findItems(ToQString(pen.fontName), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty()) {
            list2_->setCurrentItem(found.front());
            fontNote_->clear();
        } else {
            // No entry is the pen's font: none is selected, and the note names the font the pen
            // keeps and the one that draws its texts.
            list2_->setCurrentRow(-1);
            fontNote_->setText(pen.fontName.empty() ? QString() : FontNote(pen.fontName));
        }
        loading_ = false;
    }

    void DoubleClick(int k) {
        if (loading_)
            return;
        colours_->button(k)->setChecked(true);
        model_.ClickColour(k);
        if (k == 0)
            return;
        const bool changed = model_.DoubleClickColour(
            k, [](long value) { return platform::ColorDialog(value); },
            [](const std::string& name) {
                return platform::InputBox(
                    Translate("Nome colore:"), Translate("DESCRIZIONE COLORI"), name,
                    Translate("Carattere non ammesso: la codifica dei file (Windows-1252) non lo contiene"));
            });
        if (changed)
            ShowColour(k);
    }

    std::array<QLineEdit*, 3> NumberFields() const { return {text1_, text2_, text3_}; }

    static QString FontNote(const std::string& font) {
        const QString drawnWith = QFontInfo(QFont(ToQString(font))).family();
        return ToQString(Translate("Carattere non installato:") + " " + font + ", " + Translate("disegnato con") +
                         " ") +
               drawnWith;
    }

    // The focus leaves for Annulla, another window or a popup: the field is not being left for
    // another of the form's controls.
    bool LeavesTheForm(const QFocusEvent& event) const {
        return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason ||
               QApplication::focusWidget() == cancel_;
    }

    // Number field f (thickness, left, top) refused: its message, unless leaving it has just told
    // it for the same text (`confirming`), and the focus back to it. False when it is accepted.
    bool Refused(std::size_t f, bool confirming) {
        const PenField fields[] = {PenField::Width, PenField::Left, PenField::Top};
        QLineEdit* edit = NumberFields()[f];
        const std::string text = FromQString(edit->text());
        const auto refusal = PenFieldRefusal(fields[f], text);
        if (!refusal) {
            told_[f].reset();
            return false;
        }
        checking_ = true;
        if (!(confirming && told_[f] == text))
            platform::MessageBox(*refusal, PenFieldTitle(fields[f]), platform::MsgIcon::Critical,
                                 platform::MsgButtons::OK);
        told_[f] = confirming ? std::nullopt : std::optional<std::string>(text);
        edit->setFocus();
        checking_ = false;
        return true;
    }

    void Conferma() {
        // A refused number is never written: the form stays open on it, with everything as it is.
        for (std::size_t f = 0; f < 3; ++f)
            if (Refused(f, true))
                return;
        if (Status s = model_.Confirm(FromQString(text2_->text()), FromQString(text3_->text()), path_);
            !s.ok()) {
            platform::MessageBox(StatusMessage(s), Translate("ATTENZIONE") + "!",
                                 platform::MsgIcon::Critical, platform::MsgButtons::OK);
            return; // the form stays open with the table, nothing lost
        }
        if (plotter_)
            plotter_->SetSheetOffsets(model_.Table().sheetOffsetX, model_.Table().sheetOffsetY);
        close();
    }

    PenTableEditorModel model_;
    std::string path_;
    plot::Plotter* plotter_;
    bool loading_ = false;
    bool checking_ = false; // a refusal is being told: the focus moves cause no check
    bool closing_ = false;
    std::array<std::optional<std::string>, 3> told_; // text of each field refused on leaving it
    QListWidget* list1_ = nullptr;
    QListWidget* list2_ = nullptr;
    QLabel* fontNote_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QButtonGroup* colours_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace

void EdizioneRilievo(const EditorSession& session, EditorTables& tables, QWidget* parent) {
    Run(session, tables, parent, [](const EditorContext& c) { editors::EdizioneRilievo(c); });
}

void EdizioneFamiglie(const EditorSession& session, EditorTables& tables, QWidget* parent) {
    Run(session, tables, parent, [](const EditorContext& c) { editors::EdizioneFamiglie(c); });
}

void EdizioneParametri(const EditorSession& session, EditorTables& tables, QWidget* parent) {
    Run(session, tables, parent, [](const EditorContext& c) { editors::EdizioneParametri(c); });
}

void EditTit(const EditorSession& session, EditorTables& tables, QWidget* parent) {
    Run(session, tables, parent, [](const EditorContext& c) { editors::EditTit(c); });
}

void Editacfg(const EditorSession& session, QWidget* parent, plot::Plotter* plotter) {
    if (parent) {
        if (auto* open = parent->findChild<PenTableForm*>("Editacfg")) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    const std::string path = PenTableFilePath(session.programFolder, ModuleNumber(), LanguageSuffix());
    PenTableDocument table;
    if (Status s = ReadPenTableDocument(path, table); !s.ok()) {
        // The form opens only on a file read as written: the one box names the file and its line,
        // as a plot reading the same file does; nothing is written.
        platform::MessageBox(Translate(plot::Plotter::kPenTableFailure) + "\n" + StatusMessage(s),
                             platform::WarningTitle(), platform::MsgIcon::Critical, platform::MsgButtons::OK);
        return;
    }
    auto* form = new PenTableForm(PenTableEditorModel(std::move(table)), path, plotter, parent);
    form->show();
    QPointer<PenTableForm> guard(form);
    platform::RegisterScriptedWindow(
        form, "Editacfg",
        {[guard](const std::string& line) {
             const std::string verb = line.substr(0, line.find(' '));
             return guard && (verb == "element" || verb == "colour" || verb == "dblclick" ||
                              verb == "width" || verb == "font" || verb == "left" || verb == "top" ||
                              verb == "conferma" || verb == "annulla");
         },
         [guard](const std::string& line) {
             if (guard)
                 guard->Act(line);
         }});
}

} // namespace orvelt::editors
