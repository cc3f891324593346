/*
 * Qt faces of two entry-form models: a field form of combo boxes and line edits over
 * FieldFormModel, and a grid form of a QTableView over GridModel. Each form passes what the user
 * types, presses or clicks to its model, then reads the model's state back (texts, cursor, help
 * text, refusal, closing) into its widgets. In scripted mode the runners build no widgets: they
 * feed parsed script lines to the model until it reports itself closed. RunEntryForm picks the
 * form by the mask kind. Text that Windows-1252 cannot hold is refused before it reaches a model.
 */
#include "editors/forms/entry_forms.h"

#include "base/numbers.h"
#include "editors/core/answers.h"
#include "editors/core/fieldform.h"
#include "editors/core/gridmodel.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "platform/script.h"
#include "texts/translate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace orvelt::editors {

namespace {

using platform::FromQString;
using platform::ToQString;

// An OK box with a critical or information icon; the models get it as their message service.
void Message(const std::string& text, const std::string& title, bool critical) {
    platform::MessageBox(text, title, critical ? platform::MsgIcon::Critical : platform::MsgIcon::Information,
                         platform::MsgButtons::OK);
}

// True only when the platform box returns "Yes"; any other answer, including a closed box, counts
// as No.
bool Question(const std::string& text, const std::string& title) {
    return platform::MessageBox(text, title, platform::MsgIcon::Question, platform::MsgButtons::YesNo) ==
           "Yes";
}

// The callback keeps a reference to `ids`, so the vector must outlive the form; the session's help
// ids do. An index outside the vector shows context 0: with 201 ids, index 201 gives 0.
std::function<void(int)> HelpAt(const std::vector<int>& ids) {
    return [&ids](int index) {
        const int context =
            index >= 0 && index < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(index)] : 0;
        platform::ShowHelpTopic(HelpFile(), context);
    };
}

// Read once, when a form is built, so F1 keeps the topic the exchange named when the form opened;
// an out-of-range HelpNumber gives 0.
int HelpTopic(const DialogExchange& exchange, const std::vector<int>& ids) {
    const int n = exchange.HelpNumber;
    return n >= 0 && n < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(n)] : 0;
}

// Customised decorations: of the title-bar hints only the title is asked for.
const Qt::WindowFlags kFormFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// ---- base1: the field form -------------------------------------------------------------------

class FieldForm : public QDialog {
public:
    // Lays the form out by absolute geometry on a grid of 8-pixel columns and 22-pixel rows:
    // choices on rows 1..C, a blank row, then the texts, and the buttons at row C+T+4. With C=2
    // and T=3: combos on rows 1 and 2, texts on rows 4 to 6, buttons on row 9.
    FieldForm(FieldFormModel& model, const DialogExchange& exchange, const std::vector<int>& ids,
              QWidget* parent)
        : QDialog(parent, kFormFlags), model_(model), exchange_(exchange),
          helpTopic_(HelpTopic(exchange, ids)) {
        setObjectName("base1");
        setWindowTitle(ToQString(model.Caption()));
        setStyleSheet("QDialog { background: white; }");
        const int C = model.ChoiceCount(), T = model.TextCount();
        const int colW = 8, rowH = 22; // one character column, one row of the form's grid
        // Longest names among the choices and among the texts; each group's boxes start 3 columns
        // past its longest name and reach column 62. With lc=20 a combo starts at x=184 and is 312
        // pixels wide.
        std::size_t lc = 0, lt = 0;
        for (int f = 0; f < C; ++f)
            lc = std::max(lc, model.FieldName(f).size());
        for (int f = C; f < C + T; ++f)
            lt = std::max(lt, model.FieldName(f).size());
        helpLabel_ = new QLabel(this);
        auto addLabel = [&](int f, int row) {
            auto* label = new QLabel(ToQString(FieldLabelText(model.FieldName(f))), this);
            // The label spans 59 columns, so it runs on beneath its box; the box is created after
            // it and, as the later sibling, is drawn over the label's tail.
            label->setGeometry(2 * colW, row * rowH, 59 * colW, rowH - 2);
        };
        for (int k = 0; k < C; ++k) {
            addLabel(k, 1 + k);
            auto* combo = new QComboBox(this);
            for (const std::string& option : model.Options(k))
                combo->addItem(ToQString(option));
            // Set before the signal is connected, so the initial selection is not sent back to the
            // model.
            combo->setCurrentIndex(model.Selection(k));
            combo->setGeometry(static_cast<int>(lc + 3) * colW, (1 + k) * rowH,
                               (62 - static_cast<int>(lc + 3)) * colW, rowH - 2);
            combo->setEnabled(!model.ReadOnly(k));
            connect(combo, &QComboBox::currentIndexChanged, this, [this, k](int i) { model_.Select(k, i); });
            combo->installEventFilter(this);
            fields_.push_back(combo);
        }
        for (int k = 0; k < T; ++k) {
            // Texts follow the choices after one blank row, or start at row 1 when there are no
            // choices.
            const int row = C > 0 ? C + 2 + k : 1 + k;
            addLabel(C + k, row);
            auto* edit = new QLineEdit(ToQString(model.Text(k)), this);
            edit->setGeometry(static_cast<int>(lt + 3) * colW, row * rowH,
                              (62 - static_cast<int>(lt + 3)) * colW, rowH - 2);
            // A limit of 0 or less leaves QLineEdit's own maximum length.
            if (model.TypingLimit(k) > 0)
                edit->setMaxLength(model.TypingLimit(k));
            edit->setEnabled(!model.ReadOnly(C + k));
            if (model.ReadOnly(C + k))
                edit->setStyleSheet("background: rgb(128,128,128);");
            // textEdited fires only on user edits, not on setText, so restoring the box here does
            // not call this handler again.
            connect(edit, &QLineEdit::textEdited, this, [this, k, edit](const QString& text) {
                if (RefuseUnencodable(text, ShownFieldName(model_.FieldName(model_.ChoiceCount() + k)))) {
                    edit->setText(ToQString(model_.Text(k))); // the character is not taken
                    return;
                }
                // The model may change what it stores, so the box is set back to the model's text
                // whenever the two differ.
                model_.SetText(k, FromQString(text));
                if (FromQString(edit->text()) != model_.Text(k))
                    edit->setText(ToQString(model_.Text(k)));
            });
            edit->installEventFilter(this);
            texts_.push_back(edit);
            fields_.push_back(edit);
        }
        const int buttonRow = C + T + 4;
        int x = 2 * colW;
        // Buttons run left to right, each its text's width plus 4 columns, with 2 columns between
        // them. Button 1 is kept so that leaving a field for it skips the check.
        for (int b = 0; b < static_cast<int>(exchange.ButtonCount); ++b) {
            auto* button =
                new QPushButton(ToQString(exchange.CurrentButtonCaptions[static_cast<std::size_t>(b)]), this);
            const int w = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 4 * colW;
            button->setGeometry(x, buttonRow * rowH, w, 2 * rowH - 4);
            x += w + 2 * colW;
            // No auto-default, so Enter does not fall on a default button;
            // EnterPressesFocusedButton makes Enter press whichever button has focus.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, b] { Click(b); });
            if (b == 1)
                cancel_ = button;
        }
        helpLabel_->setStyleSheet("background: rgb(255,255,192); border: 1px solid black;");
        helpLabel_->setWordWrap(true);
        helpLabel_->setGeometry(colW, (buttonRow + 2) * rowH + 10, 64 * colW, 43);
        // At least 66 columns (528 pixels) wide, wider when the buttons need it.
        resize(std::max(66 * colW, x), (buttonRow + 2) * rowH + 60);
        platform::EnterPressesFocusedButton(*this);
    }

    // The close request goes through the model's button 1 as well; the dialog closes only when the
    // model reports itself closed.
    void reject() override { Click(1); } // Esc cancels

protected:
    // Only the widgets in fields_ are handled. Combos were pushed before texts, so the index f is
    // the model's field number, and k, the text index, is negative for combos.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto at = std::find(fields_.begin(), fields_.end(), watched);
        if (at == fields_.end())
            return QDialog::eventFilter(watched, event);
        const int f = static_cast<int>(at - fields_.begin());
        const int k = f - model_.ChoiceCount();
        if (event->type() == QEvent::FocusIn) {
            helpLabel_->setText(ToQString(model_.FieldHelp(f)));
        } else if (event->type() == QEvent::FocusOut && k >= 0 && !checking_ &&
                   (cancel_ == nullptr || QApplication::focusWidget() != cancel_) &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            // Leaving a field for another of the form's controls checks it; not for Cancel (the
            // form is left without a check), nor when the window itself is left or closed.
            auto* edit = texts_[static_cast<std::size_t>(k)];
            model_.SetText(k, FromQString(edit->text()));
            // Guards against another check starting from the focus changes that this check's own
            // message box or setFocus cause.
            checking_ = true;
            if (model_.LeaveText(k) != Refusal::None) {
                edit->setText(ToQString(model_.Text(k)));
                edit->setFocus();
            }
            checking_ = false;
        } else if (event->type() == QEvent::KeyPress && k >= 0) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Up, Down and a plain Enter move among fields by the model's MoveFrom, which gives a
            // fields_ index or a negative value for no move; the key is taken either way.
            int step = 0;
            if (key->key() == Qt::Key_Up)
                step = -1;
            else if (key->key() == Qt::Key_Down ||
                     ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                      key->modifiers() == Qt::NoModifier))
                step = 1;
            if (step != 0) {
                const int target = model_.MoveFrom(k, step);
                if (target >= 0)
                    fields_[static_cast<std::size_t>(target)]->setFocus();
                return true;
            }
            // Ctrl+C in a free-text field is swallowed.
            if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier && exchangeType(f) != "0")
                return true;
        }
        // F1 in any field shows the form's single topic, not a topic per field.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            platform::ShowHelpTopic(HelpFile(), helpTopic_);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    // A click on the help label shows its whole text in a box, since the 43-pixel label may cut
    // long help.
    void mousePressEvent(QMouseEvent* event) override {
        if (helpLabel_->geometry().contains(event->position().toPoint()))
            Message(FromQString(helpLabel_->text()), model_.Caption(), false);
        QDialog::mousePressEvent(event);
    }

private:
    // Every box is copied into the model first, because a click does not pass through the
    // focus-out check that would copy the text.
    void Click(int b) {
        for (int k = 0; k < model_.TextCount(); ++k)
            model_.SetText(k, FromQString(texts_[static_cast<std::size_t>(k)]->text()));
        checking_ = true; // the click itself makes no check
        model_.ButtonClick(b);
        // done(b) gives the clicked button's number as the dialog's result.
        if (model_.Closed()) {
            done(b); // no check while the form closes
            return;
        }
        // A refusal names a text field; its box gets the model's text back and the focus.
        if (const int k = model_.RefusedField(); k >= 0) {
            auto* edit = texts_[static_cast<std::size_t>(k)];
            edit->setText(ToQString(model_.Text(k)));
            edit->setFocus();
        }
        checking_ = false;
    }

    // The exchange's type string for field f, counted over choices and texts together.
    const std::string& exchangeType(int f) const {
        return exchange_.CurrentFieldTypes[static_cast<std::size_t>(f)];
    }

    FieldFormModel& model_;
    const DialogExchange& exchange_;
    int helpTopic_;
    QLabel* helpLabel_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::vector<QWidget*> fields_;
    std::vector<QLineEdit*> texts_;
    bool checking_ = false;
};

// Always true. Scripted mode reads lines until the model closes; a missing or unparsable line is
// skipped and the next one read.
bool RunFieldForm(DialogExchange& exchange, QWidget* parent, const std::vector<int>& ids) {
    FieldFormModel model(exchange, {Message, HelpAt(ids)});
    if (platform::ScriptedMode()) {
        while (!model.Closed()) {
            const auto line = platform::ScriptedAnswer("form:base1", model.Caption(), "");
            const auto answer = line ? ParseFieldFormAnswer(*line) : std::nullopt;
            if (!answer)
                continue;
            for (std::size_t i = 0; i < answer->values.size(); ++i) {
                const int f = static_cast<int>(i);
                if (f < model.ChoiceCount()) {
                    const double v = NumericPrefix(answer->values[i]);
                    // Choice values are 1-based option numbers: "3" selects index 2; anything
                    // below 1 or from 1e6 up selects the first option.
                    model.Select(f, v >= 1 && v < 1e6 ? static_cast<int>(v) - 1 : 0);
                } else if (f < model.ChoiceCount() + model.TextCount()) {
                    // Each text is set, then checked as leaving the field would check it, before
                    // the button is clicked. Values past the last field are ignored.
                    model.SetText(f - model.ChoiceCount(), answer->values[i]);
                    model.LeaveText(f - model.ChoiceCount());
                }
            }
            model.ButtonClick(answer->button);
        }
        return true;
    }
    // The dialog's result is not used: the model keeps the outcome in the exchange.
    FieldForm form(model, exchange, ids, parent);
    form.exec();
    return true;
}

// ---- base2_32: the grid form -----------------------------------------------------------------

class GridTableModel : public QAbstractTableModel {
public:
    // Shows the GridModel, whose rows and columns count from 1. Cell (r, 0) holds the row header,
    // so view cell (0, 0) is grid cell (1, 1).
    explicit GridTableModel(GridModel& grid) : grid_(grid) {}
    int rowCount(const QModelIndex& = {}) const override { return kGridDataRows; }
    int columnCount(const QModelIndex& = {}) const override { return grid_.Columns(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return ToQString(grid_.CellText(index.row() + 1, index.column() + 1));
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? ToQString(grid_.ColumnName(section + 1))
                                             : ToQString(grid_.CellText(section + 1, 0));
    }
    // Marks every cell changed so the view reads them all again after a model change.
    void Refresh() { emit dataChanged(index(0, 0), index(kGridDataRows - 1, grid_.Columns() - 1)); }

private:
    GridModel& grid_;
};

class GridForm;

// Sends the table's keys, double-clicks and focus loss to the form's GridModel.
class GridView : public QTableView {
public:
    GridView(GridForm& form, QWidget* parent) : QTableView(parent), form_(form) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    GridForm& form_;
};

class GridForm : public QDialog {
public:
    GridForm(GridModel& grid, const DialogExchange& exchange, const std::vector<int>& ids, QWidget* parent)
        : QDialog(parent, kFormFlags), grid_(grid), table_(grid), helpTopic_(HelpTopic(exchange, ids)) {
        setObjectName("base2_32");
        setWindowTitle(ToQString(grid.Caption()));
        setStyleSheet("QDialog { background: white; }");
        const QFontMetrics metrics(font());
        editLine_ = new QLineEdit(this);
        editLine_->setEnabled(false);
        editLine_->installEventFilter(this);
        view_ = new GridView(*this, this);
        view_->setModel(&table_);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The table's width is its row header plus 24 pixels, plus each column's width as computed
        // below.
        int gridWidth = view_->verticalHeader()->sizeHint().width() + 24;
        // The current column's header is drawn in bold: every header fits in bold, with the
        // header's margins on both sides.
        QHeaderView* header = view_->horizontalHeader();
        QFont boldFont = header->font();
        boldFont.setBold(true);
        const QFontMetrics bold(boldFont);
        const int headerMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
        for (int c = 1; c <= grid.Columns(); ++c) {
            const std::size_t L = exchange.CurrentFieldTypes[static_cast<std::size_t>(c)].size();
            // Each column takes the widest of its name padded with spaces, its name in bold plus
            // the header margins, and a run of '8's as long as the column's field type string.
            const int w = std::max({metrics.horizontalAdvance("  " + ToQString(grid.ColumnName(c)) + " "),
                                    bold.horizontalAdvance(ToQString(grid.ColumnName(c))) + headerMargins,
                                    metrics.horizontalAdvance(" " + QString(static_cast<int>(L), '8') + " ")});
            view_->setColumnWidth(c - 1, w);
            gridWidth += w;
        }
        label_ = new QLabel(this);
        label_->setStyleSheet("background: rgb(255,255,192); border: 1px solid black;");
        label_->installEventFilter(this);
        int buttonsWidth = 0;
        std::vector<QPushButton*> buttons;
        for (int b = 0; b < exchange.ButtonCount; ++b) {
            auto* button =
                new QPushButton(ToQString(exchange.CurrentButtonCaptions[static_cast<std::size_t>(b)]), this);
            button->setAutoDefault(false);
            button->setFixedWidth(metrics.horizontalAdvance("  " + button->text() + "  ") + 8);
            buttonsWidth += button->width() + (b > 0 ? 16 : 0);
            connect(button, &QPushButton::clicked, this, [this, b] { Click(b); });
            buttons.push_back(button);
        }
        // Fixed layout: edit line at the top, table, help label, then centred buttons in a
        // 380-pixel-high window. With a 500-pixel grid and 300 pixels of buttons the width is 540,
        // the table sits at x=20 and the buttons start at x=120.
        const int width = std::max(gridWidth, buttonsWidth) + 40;
        editLine_->setGeometry(16, 8, width - 40, 20);
        view_->setGeometry((width - gridWidth) / 2, 32, gridWidth, 260);
        label_->setGeometry(16, 298, width - 40, 43);
        int x = (width - buttonsWidth) / 2;
        for (QPushButton* button : buttons) {
            button->move(x, 348);
            x += button->width() + 16;
        }
        resize(width, 380);
        connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current, const QModelIndex&) {
                    // Changes made by Sync itself are skipped, so they are not sent back to the
                    // model as a move.
                    if (syncing_ || !current.isValid())
                        return;
                    grid_.MoveTo(current.row() + 1, current.column() + 1);
                    Sync();
                    // A refused move keeps the cursor; the view selects the cell it was moving to
                    // after this signal (a mouse click does), so the highlight is set again then.
                    if (grid_.Row() != current.row() + 1 || grid_.Col() != current.column() + 1)
                        QTimer::singleShot(0, this, [this] { Sync(); });
                });
        // Started before the first Sync, so the view shows the model's starting cursor and cells.
        grid_.Start();
        Sync();
        view_->setFocus();
        platform::EnterPressesFocusedButton(*this);
    }

    GridModel& grid() { return grid_; }
    void reject() override { Click(1); } // the close box, Alt+F4 and Esc outside the table cancel

    // Shows the model's state: cells, cursor, help label, closing.
    void Sync() {
        // While set, the current-cell signal that the refresh and setCurrentIndex cause is
        // ignored.
        syncing_ = true;
        table_.Refresh();
        // The highlight follows the cursor: the current cell is the one selected.
        view_->selectionModel()->setCurrentIndex(table_.index(grid_.Row() - 1, grid_.Col() - 1),
                                                 QItemSelectionModel::ClearAndSelect);
        syncing_ = false;
        label_->setText(ToQString(grid_.HelpLabel()));
        // The line is filled and focused only when it first opens, so a later Sync does not
        // overwrite what is being typed.
        if (grid_.EditLineOpen() && !editLine_->isEnabled()) {
            editLine_->setEnabled(true);
            editLine_->setText(ToQString(grid_.EditLineText()));
            editLine_->setFocus();
        }
        // Result 0 whichever button closed the model; the outcome is in the exchange.
        if (grid_.Closed())
            done(0);
    }

    void Help() { platform::ShowHelpTopic(HelpFile(), helpTopic_); }

protected:
    // Enter or Esc with no modifier closes the edit line, Enter accepting its text and Esc
    // dropping it. Any other loss of focus drops it too.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == editLine_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if ((enter || key->key() == Qt::Key_Escape) && key->modifiers() == Qt::NoModifier) {
                // The refusal box is shown and the key taken; the line stays open and enabled.
                if (enter && RefuseUnencodable(editLine_->text(), grid_.ColumnName(grid_.Col())))
                    return true; // the line stays open for the user to mend
                grid_.CloseEditLine(enter, FromQString(editLine_->text()));
                editLine_->clear();
                editLine_->setEnabled(false);
                view_->setFocus();
                label_->clear();
                // The model's new cell text is shown without a cursor move being fed back.
                syncing_ = true;
                table_.Refresh();
                syncing_ = false;
                return true;
            }
        } else if (watched == editLine_ && event->type() == QEvent::FocusOut) {
            // Skipped when the model no longer has the line open, as after Enter or Esc, so a line
            // is never closed twice.
            if (grid_.EditLineOpen())
                grid_.CloseEditLine(false, {});
            editLine_->clear();
            editLine_->setEnabled(false);
        } else if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
            // The label click goes to the model, and the click is taken.
            grid_.LabelClick();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // Sync after the click may close the form, as when the model accepts Conferma or Annulla.
    void Click(int b) {
        grid_.ButtonClick(b);
        Sync();
        view_->setFocus();
    }

    GridModel& grid_;
    GridTableModel table_;
    int helpTopic_;
    GridView* view_ = nullptr;
    QLineEdit* editLine_ = nullptr;
    QLabel* label_ = nullptr;
    bool syncing_ = false;
};

void GridView::keyPressEvent(QKeyEvent* event) {
    GridModel& grid = form_.grid();
    // Keypad keys count as plain ones. The mask gives 1 for Shift, 2 for Ctrl and 4 for Alt:
    // Ctrl+Shift gives 3.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                      (mods & Qt::AltModifier ? 4 : 0);
    const int key = event->key();
    // Before every key the model learns the top visible row, so its paging starts from what the
    // user sees.
    if (const int top = rowAt(0); top >= 0)
        grid.SetTopRow(top + 1); // the user may have scrolled
    if (key == Qt::Key_F1) {
        form_.Help();
        return;
    }
    // Tab moves from cell to cell; Ctrl+Tab (Ctrl+Shift+Tab backwards) leaves the table for the
    // form's buttons, where Esc cancels the form.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        // The model hears the key, then focus leaves the table, forward for Ctrl+Tab and backward
        // with Shift.
        grid.KeyDown(key, shift);
        QWidget::focusNextPrevChild(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
        key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // The model moves its cursor first; the view's own handling then moves the current index,
        // and that move reaches the model through the form's current-cell handler.
        grid.KeyDown(key, shift);
        QTableView::keyPressEvent(event);
        return;
    }
    // Keys the model knows by its own codes are mapped; a decimal point typed on the keypad is
    // told apart from the main keyboard's.
    int code = key;
    if (key == Qt::Key_F2)
        code = gridkeys::kF2;
    else if (key == Qt::Key_Insert)
        code = gridkeys::kInsert;
    else if (key == Qt::Key_Period)
        code = (event->modifiers() & Qt::KeypadModifier) ? gridkeys::kDecimalKey : gridkeys::kPeriodKey;
    else if (key == Qt::Key_Delete)
        code = gridkeys::kPoint;
    // Every other key reaches the model twice: as a key code here and, when it stands for a
    // character, through Character below.
    grid.KeyDown(code, shift);
    int character = -1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        character = gridkeys::kEnter;
    else if (key == Qt::Key_Escape)
        character = gridkeys::kEscape;
    else if (key == Qt::Key_Backspace)
        character = gridkeys::kBackspace;
    else if (key == Qt::Key_Delete)
        character = gridkeys::kPoint;
    else if (shift == 2 && key == Qt::Key_C)
        character = gridkeys::kCopy;
    else if (shift == 2 && key == Qt::Key_V)
        character = gridkeys::kPaste;
    else if ((shift & 6) == 0 && !event->text().isEmpty() &&
             !RefuseUnencodable(event->text(), grid.ColumnName(grid.Col()))) {
        // Only a character that converts to one byte of code 32 or more is typed: "5" gives 53.
        // Text with Ctrl or Alt held types nothing.
        const std::string typed = FromQString(event->text());
        if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 32)
            character = static_cast<unsigned char>(typed[0]);
    }
    if (character >= 0)
        grid.Character(character);
    // If the key made the model scroll, the view is scrolled so its top row is the model's: a
    // TopRow of 14 puts view row 13 at the top.
    const int top = grid.TopRow();
    form_.Sync();
    if (grid.TopRow() != top)
        scrollTo(model()->index(grid.TopRow() - 1, 0), QAbstractItemView::PositionAtTop);
}

// The model opens its edit line on the current cell; Sync enables and focuses the line.
void GridView::mouseDoubleClickEvent(QMouseEvent*) {
    form_.grid().OpenEditLine();
    form_.Sync();
}

// The model learns the table lost focus before the view's own handling.
void GridView::focusOutEvent(QFocusEvent* event) {
    form_.grid().GridLostFocus();
    QTableView::focusOutEvent(event);
}

bool RunGridForm(DialogExchange& exchange, QWidget* parent, const std::vector<int>& ids) {
    // The services, in order: message, question, clipboard read, clipboard write, help, the paste
    // preview, and a yes/no box whose Enter answers Yes.
    GridServices services{Message, Question,
                          [] {
                              // A text holding a character Windows-1252 cannot hold is not pasted.
                              const QString text = QGuiApplication::clipboard()->text();
                              return RefuseUnencodable(text, Translate("ATTENZIONE") + "!") ? std::string()
                                                                                          : FromQString(text);
                          },
                          [](const std::string& text) { platform::SetClipboardText(text); }, HelpAt(ids),
                          // The paste preview: one pasted row a line.
                          [](const std::string& text, const std::string& listing, const std::string& title) {
                              return platform::ListingBox(text, listing, title, platform::MsgIcon::Question,
                                                          platform::MsgButtons::YesNo) == "Yes";
                          },
                          [](const std::string& text, const std::string& title) {
                              return platform::MessageBox(text, title, platform::MsgIcon::Question,
                                                          platform::MsgButtons::YesNo, platform::kYesOnEnter) == "Yes";
                          }};
    GridModel grid(exchange, services);
    // False, showing nothing, when the model could not take the exchange's data.
    if (!grid.Loaded())
        return false;
    if (platform::ScriptedMode()) {
        grid.Start();
        while (!grid.Closed()) {
            const auto line = platform::ScriptedAnswer("form:base2_32", grid.Caption(), "");
            const auto answer = line ? ParseGridFormAnswer(*line) : std::nullopt;
            if (!answer)
                continue;
            // Rows 1 to kGridDataRows are all rewritten. "45;120" on a 7-column grid writes cells
            // 1 and 2 of row 1 through the model's checks and empties cells 3 to 7 and every later
            // row.
            if (answer->hasValues) {
                // The rows given are typed over rows 1, 2, ... (each keeps its place, and what
                // belongs to it); every other cell is emptied.
                for (int r = 1; r <= kGridDataRows; ++r) {
                    const auto* given = static_cast<std::size_t>(r) <= answer->rows.size()
                                            ? &answer->rows[static_cast<std::size_t>(r - 1)]
                                            : nullptr;
                    for (int c = 1; c <= grid.Columns(); ++c) {
                        if (given && static_cast<std::size_t>(c) <= given->size())
                            grid.WriteCellChecked(r, c, (*given)[static_cast<std::size_t>(c - 1)]);
                        else
                            grid.SetCellText(r, c, {});
                    }
                }
                grid.ForgetBlankRows();
            }
            // A row given in the answer puts the cursor on that row's first cell before the button
            // is clicked.
            if (answer->row > 0)
                grid.MoveTo(answer->row, 1);
            grid.ButtonClick(answer->button);
        }
        return true;
    }
    GridForm form(grid, exchange, ids, parent);
    form.exec();
    return true;
}

} // namespace

std::optional<std::string> UnencodableCharacter(const QString& text) {
    return platform::UnencodableCharacter(text);
}

// The refusal is a critical box titled `title` that names the offending character.
bool RefuseUnencodable(const QString& text, const std::string& title) {
    const auto bad = UnencodableCharacter(text);
    if (!bad)
        return false;
    Message(Translate("Carattere non ammesso: la codifica dei file (Windows-1252) non lo contiene") + ": " + *bad,
            title, true);
    return true;
}

// Kind 1 opens the field form, kinds 2 to 4 the grid form; any other kind shows nothing and gives
// false.
bool RunEntryForm(DialogExchange& exchange, QWidget* parent, const std::vector<int>& helpContextIds) {
    if (exchange.CurrentMaskKind == 1)
        return RunFieldForm(exchange, parent, helpContextIds);
    if (exchange.CurrentMaskKind >= 2 && exchange.CurrentMaskKind <= 4)
        return RunGridForm(exchange, parent, helpContextIds);
    return false;
}

} // namespace orvelt::editors
