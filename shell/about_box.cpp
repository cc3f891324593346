#include "shell/about_box.h"

#include "base/numbers.h"
#include "platform/encoding.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "texts/texttable.h"
#include "texts/translate.h"

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace orvelt::shell {

std::string CurrentFileCaption(const std::string& currentDataSet) {
    if (currentDataSet.empty()) return {};
    // Upper-cased as Unicode text; the base path has no extension, so a "." in the name is its own
    // (prova.1 is a data set apart from prova).
    QString name = platform::FileNameToQString(currentDataSet).toUpper();
    if (const qsizetype amp = name.indexOf('&'); amp >= 0)
        name.insert(amp, '&');
    return Translate("File corrente") + ": " + platform::FileNameText(platform::FileNameFromQString(name));
}

QString CurrentFileLabelText(const std::string& currentDataSet) {
    if (currentDataSet.empty()) return {};
    // Upper-cased as Unicode text, so a name is never reduced to Windows-1252 on its way.
    return platform::ToQString(Translate("File corrente")) + ": " +
           platform::FileNameToQString(currentDataSet).toUpper();
}

namespace {

int Px(int twips) { return twips * 96 / 1440; }

} // namespace

std::unique_ptr<QDialog> MakeAboutBox(QWidget* parent, const std::string& currentDataSet) {
    auto box = std::make_unique<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box->setObjectName("INFORMAZIONI");
    box->setWindowTitle("INFO");
    box->setFixedSize(Px(7095), Px(4770));
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);

    auto* label3 = new QLabel("ORVELT", box.get());
    label3->setObjectName("Label3");
    QFont big = bold;
    big.setPointSizeF(13.5);
    label3->setFont(big);
    label3->setAlignment(Qt::AlignCenter);
    label3->setGeometry(Px(2760), Px(960), Px(1575), Px(375));

    auto* label4 = new QLabel(platform::ToQString(Translate("Analisi dei blocchi di roccia complessi")), box.get());
    label4->setObjectName("Label4");
    label4->setAlignment(Qt::AlignCenter);
    label4->setGeometry(0, Px(1440), Px(7095), Px(300));

    // A label without a buddy shows "&" as it is.
    const QString shown = CurrentFileLabelText(currentDataSet);
    auto* label8 = new QLabel(box.get());
    label8->setObjectName("Label8");
    label8->setTextFormat(Qt::PlainText);
    label8->setAlignment(Qt::AlignCenter);
    QFont red = bold;
    red.setPointSizeF(9.75);
    label8->setFont(red);
    label8->setStyleSheet("color: red");
    label8->setGeometry(0, Px(2040), Px(7095), Px(400));
    // Whole when it fits; otherwise shortened in the middle, a few pixels clear of the edges.
    const int room = label8->width() - 2 * label8->fontMetrics().averageCharWidth();
    label8->setText(label8->fontMetrics().elidedText(shown, Qt::ElideMiddle, room));
    label8->setToolTip(shown);

    auto* ok = new QPushButton("OK", box.get());
    ok->setObjectName("Command1");
    ok->setGeometry(Px(3000), Px(4200), Px(1215), Px(375));
    QObject::connect(ok, &QPushButton::clicked, box.get(), &QDialog::accept);
    return box;
}

void ShowAboutBox(QWidget* parent, const std::string& currentDataSet) {
    if (platform::ScriptedMode()) {
        platform::ScriptedAnswer("form:INFORMAZIONI", "INFO", CurrentFileCaption(currentDataSet));
        return;
    }
    const auto box = MakeAboutBox(parent, currentDataSet);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box->move((area.width() - box->width()) / 2, (area.height() - box->height()) / 2);
    }
    box->exec();
}

} // namespace orvelt::shell
