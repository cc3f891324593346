// The block-pyramid code dialog pyrinp: a strip across the top of the screen with its label, the
// code's text box Text1 and the default button Command1 ("OK"). No caption and no cancel button:
// OK (or Enter) accepts the code; Escape or closing the window cancels the dialog (exec() gives
// Rejected), which leaves the block-pyramid file as it was. F1 opens the help at the section given.
#pragma once

#include "platform/dialogs.h"

#include <QDialog>

#include <string>

class QLineEdit;

namespace orvelt::kinematics {

class PyramidCodeForm : public QDialog {
public:
    // labelText: the translated caption of Label1. F1 opens the help at `help` (nothing when its
    // file is empty).
    explicit PyramidCodeForm(const std::string& labelText, const platform::HelpSection& help = {});

    // The text of Text1 as typed.
    std::string TypedCode() const;

private:
    QLineEdit* text_ = nullptr;
};

} // namespace orvelt::kinematics
