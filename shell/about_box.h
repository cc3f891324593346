// The about box INFORMAZIONI.
#pragma once

#include <memory>
#include <string>

class QDialog;
class QString;
class QWidget;

namespace orvelt::shell {

// The caption of Label8 for the current data set: "File corrente: " and the data set upper-cased,
// cut before the first "." of its last component; the first "&" doubled. Empty with no data set.
std::string CurrentFileCaption(const std::string& currentDataSet);

// The same as it shows in Label8: the name as the file system holds it (letters outside
// Windows-1252 too), "&" shown as itself.
QString CurrentFileLabelText(const std::string& currentDataSet);

// Builds INFORMAZIONI, not shown. Label8 shows the current file whole; only a name too long for the
// box's width is shortened, in the middle, so both its start and its file name stay readable.
std::unique_ptr<QDialog> MakeAboutBox(QWidget* parent, const std::string& currentDataSet);

// Shows INFORMAZIONI modally (scripted kind form:INFORMAZIONI, answer OK).
void ShowAboutBox(QWidget* parent, const std::string& currentDataSet);

} // namespace orvelt::shell
