#include "blocks/geometry/boxindex.h"

#include <gtest/gtest.h>

#include <random>

namespace orvelt::geometry {
namespace {

// Every box meeting the query, tried one by one.
std::vector<std::size_t> AllMeeting(const std::vector<Box3>& boxes, const Box3& query) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].Meets(query)) {
            out.push_back(i);
        }
    }
    return out;
}

// Small, large, flat (all on one plane), touching and empty boxes, and queries of every size, near
// and far: the index finds exactly the boxes a search over all of them finds.
TEST(BoxIndex, FindsWhatTryingEveryBoxFinds) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(-50.0, 50.0);
    std::uniform_real_distribution<double> size(0.0, 1.0);
    for (const int layout : {0, 1, 2}) {
        std::vector<Box3> boxes;
        for (int i = 0; i < 400; ++i) {
            const Vector3 lo{at(rng), layout == 1 ? 0.0 : at(rng), at(rng)};
            const double s = i % 50 == 0 ? 80.0 * size(rng) : 3.0 * size(rng);
            boxes.push_back({lo, {lo.x + s, layout == 1 ? 0.0 : lo.y + s * size(rng), lo.z + s}});
        }
        if (layout == 2) {
            boxes.push_back({}); // empty
            boxes.push_back({{1, 1, 1}, {1, 1, 1}});
            boxes.push_back({{1, 1, 1}, {2, 2, 2}}); // touches the point box
        }
        const BoxIndex index(boxes);
        for (int q = 0; q < 300; ++q) {
            const Vector3 lo{1.5 * at(rng), layout == 1 ? 0.0 : 1.5 * at(rng), 1.5 * at(rng)};
            const double s = q % 10 == 0 ? 200.0 * size(rng) : 2.0 * size(rng);
            const Box3 query{lo, {lo.x + s, lo.y + s, lo.z + s}};
            EXPECT_EQ(index.Meeting(query), AllMeeting(boxes, query))
                << "layout " << layout << " query " << q;
        }
        EXPECT_EQ(index.Holding({1, 1, 1}), AllMeeting(boxes, {{1, 1, 1}, {1, 1, 1}}));
        EXPECT_TRUE(index.Meeting({}).empty());
    }
}

TEST(BoxIndex, NoBoxesOrOnlyEmptyOnes) {
    EXPECT_TRUE(BoxIndex(std::vector<Box3>{}).Meeting({{0, 0, 0}, {1, 1, 1}}).empty());
    EXPECT_TRUE(BoxIndex(std::vector<Box3>{Box3{}, Box3{}}).Meeting({{0, 0, 0}, {1, 1, 1}}).empty());
}

} // namespace
} // namespace orvelt::geometry
