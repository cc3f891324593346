// The about box INFORMAZIONI.
#pragma once

#include <string>

class QWidget;

namespace orvelt::shell {

// The caption of Label8 for the current data set: "File corrente: " and the data set upper-cased,
// cut before the first "." of its last component; the first "&" doubled. Empty with no data set.
std::string CurrentFileCaption(const std::string& currentDataSet);

// Shows INFORMAZIONI modally (scripted kind form:INFORMAZIONI, answer OK).
void ShowAboutBox(QWidget* parent, const std::string& currentDataSet);

} // namespace orvelt::shell
