// What goes when a command writes part of a data set: the table of each writer, by hand.
#include "dataset/dependencies.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvelt::dataset {
namespace {

TEST(Dependencies, EachWriterTakesWhatRestsOnWhatItWrote) {
    using P = DataSetPart;
    const std::vector<std::string> maps = {".tri", ".tro", ".p", ".mr", ".MPT"};
    const std::vector<std::string> blocks = {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR", ".BLK"};
    const auto join = [](std::initializer_list<std::vector<std::string>> lists) {
        std::vector<std::string> all;
        for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
        return all;
    };
    const struct {
        const char* writer;
        std::initializer_list<P> written;
        std::vector<std::string> gone;
    } cases[] = {
        // famgen writes the families and their report: the code, the maps and the blocks go.
        {"families", {P::Families, P::ClusterReport}, join({{".RJP"}, maps, blocks})},
        // The families alone (an editor's file): the report of other families goes too.
        {"families file", {P::Families}, join({{".RJP"}, maps, blocks, {".TBF"}})},
        {"code", {P::Code}, join({maps, blocks})},
        {"maps", {P::Maps}, blocks},
        {"survey", {P::Survey}, join({maps, blocks, {".TBF"}})},
        {"face", {P::Face}, join({maps, blocks})},
        {"titles", {P::Titles}, {}},
        {"blocks", {P::Blocks}, {}},
        // A pseudo-random data set: every input and its maps are new.
        {"pseudo-random data set", {P::Survey, P::Titles, P::Families, P::Face, P::Code, P::Maps},
         join({blocks, {".TBF"}})},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtensionsRestingOn(c.written), c.gone) << c.writer;
}

// Every file of a data set, whatever part it belongs to: the list the copy and the replacement of
// a data set go by, written out by hand.
TEST(Dependencies, EveryFileOfADataSetIsKnown) {
    std::vector<std::string> all = DataSetExtensions();
    std::sort(all.begin(), all.end());
    std::vector<std::string> expected = {".ril", ".tit", ".PAR", ".FAM", ".TMP", ".RJP", ".tri",
                                         ".tro", ".p",   ".mr",  ".cvi", ".cvo", ".cvx", ".FAC",
                                         ".FOR", ".TBF", ".MPT", ".FOS", ".BLK"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

} // namespace
} // namespace orvelt::dataset
