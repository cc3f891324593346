// The boxes of the texts of a plot record, for checking that the labels of a diagram stand apart.
#pragma once

#include "kinematics/kinematics_core.h"
#include "plot/plotter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace orvelt::kinematics::testing {

// A recorded text's box: its characters taken as wide as they are high, from the start of its
// baseline, or centred on it for Symbol's mode -2.
struct TextBox {
    double left, bottom, right, top;
    std::string text;
};

inline std::vector<TextBox> TextBoxes(const plot::Plotter& plotter) {
    constexpr int kCentred = -2;
    std::vector<TextBox> boxes;
    for (const plot::TextEntry& t : plotter.Texts().Entries()) {
        const double width = static_cast<double>(t.Text.size()) * t.Height;
        const double left = t.Nchar == kCentred ? t.X - width / 2.0 : t.X;
        boxes.push_back({left, t.Y, left + width, t.Y + t.Height, t.Text});
    }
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

// No two boxes closer than their text height (the lower of the two): the distance between two boxes
// is that between their nearest points.
inline void ExpectLabelsApart(const std::vector<TextBox>& boxes, const std::string& where) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const TextBox& a = boxes[i];
            const TextBox& b = boxes[j];
            const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
            const double dy = std::max({0.0, b.bottom - a.top, a.bottom - b.top});
            const double height = std::min(a.top - a.bottom, b.top - b.bottom);
            EXPECT_GE(std::hypot(dx, dy), height - 1e-9)
                << where << ": \"" << a.text << "\" at (" << a.left << ", " << a.bottom << ") and \"" << b.text
                << "\" at (" << b.left << ", " << b.bottom << ")";
        }
}

// Data sets of eleven families spread over all dips and dip directions (a fixed sequence of
// pseudo-random numbers for each seed), each with its face: the most the analysis takes, with
// great circles crossing everywhere.
inline std::vector<std::pair<std::string, FamilyTable>> GeneratedElevenFamilies() {
    std::vector<std::pair<std::string, FamilyTable>> sets;
    const PlaneOrientation faces[] = {{89.985, 180.0}, {60.0, 90.0}, {75.0, 300.0}, {0.015, 0.0}};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        unsigned long long state = seed * 0x9E3779B97F4A7C15ull;
        const auto next = [&state] { // a uniform number in [0, 1)
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        FamilyTable table;
        for (int i = 0; i < kMaxFamilies; ++i)
            table.families.push_back({10.0 + 78.0 * next(), 360.0 * next()});
        table.face = faces[seed - 1];
        sets.emplace_back("generated eleven families, seed " + std::to_string(seed), table);
    }
    return sets;
}

} // namespace orvelt::kinematics::testing
