// The windowed tests run under qt_main.cpp, which makes the one QApplication.
#pragma once

#include <QApplication>

namespace orvelt::kinematics::testing {

inline void App() {
    Q_ASSERT(QApplication::instance() != nullptr);
}

} // namespace orvelt::kinematics::testing
