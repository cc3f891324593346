// The block-pyramid code dialog pyrinp: a strip across the top of the screen with its label, the
// code's text box Text1 and the default button Command1 ("OK"). No caption and no cancel button:
// OK (or Enter) accepts the code; Escape or closing the window cancels the dialog (exec() gives
// Rejected), which leaves the block-pyramid file as it was.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace orvelt::kinematics {

class PyramidCodeForm : public QDialog {
public:
    // labelText: the translated caption of Label1.
    explicit PyramidCodeForm(const std::string& labelText);

    // The text of Text1 as typed.
    std::string TypedCode() const;

private:
    QLineEdit* text_ = nullptr;
};

} // namespace orvelt::kinematics
