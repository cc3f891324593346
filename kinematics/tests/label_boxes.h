// The boxes of the texts of a plot record, for checking that no two labels of a diagram overlap.
#pragma once

#include "plot/plotter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelt::kinematics::testing {

// A recorded text's box: its characters taken as wide as they are high.
struct TextBox {
    double left, bottom, right, top;
    std::string text;
};

inline std::vector<TextBox> TextBoxes(const plot::Plotter& plotter) {
    std::vector<TextBox> boxes;
    for (const plot::TextEntry& t : plotter.Texts().Entries())
        boxes.push_back({t.X, t.Y, t.X + t.Nchar * t.Height, t.Y + t.Height, t.Text});
    return boxes;
}

inline void ExpectNoTwoBoxesOverlap(const std::vector<TextBox>& boxes, const std::string& where) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const TextBox& a = boxes[i];
            const TextBox& b = boxes[j];
            const bool overlap = a.left < b.right - 1e-9 && b.left < a.right - 1e-9 && a.bottom < b.top - 1e-9 &&
                                 b.bottom < a.top - 1e-9;
            EXPECT_FALSE(overlap) << where << ": \"" << a.text << "\" at (" << a.left << ", " << a.bottom
                                  << ") and \"" << b.text << "\" at (" << b.left << ", " << b.bottom << ")";
        }
}

} // namespace orvelt::kinematics::testing
