// Every message the calculation commands compose has a record in the shipped text tables.
#include "shell/calc_commands.h"
#include "shell/view_commands.h"
#include "texts/texttable.h"

#include <gtest/gtest.h>

namespace orvelt::shell {
namespace {

TEST(CalcTexts, EveryPrerequisiteMessageIsInTheTextTable) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    using P = Prerequisite;
    const std::pair<CalcCommand, std::vector<P>> commands[] = {
        {CalcCommand::Families, {P::Name}},
        {CalcCommand::RealMaps, {P::Name, P::Families, P::FaceParameters, P::BlockPyramid}},
        {CalcCommand::PseudoRandomMaps, {P::Name, P::Families, P::FaceParameters, P::BlockPyramid}},
        {CalcCommand::Blocks, {P::Name, P::Families, P::FaceParameters, P::BlockPyramid, P::MaximumRegions}},
    };
    for (const auto& [command, needed] : commands)
        for (const P p : needed) {
            const std::string text = PrerequisiteMessage(command, p);
            EXPECT_TRUE(table.Find(text).has_value()) << text;
        }
    EXPECT_EQ(PrerequisiteMessage(CalcCommand::Blocks, P::MaximumRegions),
              "Occorre eseguire il calcolo delle mappe delle tracce prima di poter eseguire il calcolo dei blocchi.");
}

TEST(CalcTexts, EveryViewMessageIsInTheTextTable) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    for (const auto* list : {&FamiliesPlotPrerequisites(), &KinematicPagePrerequisites(), &BlocksViewPrerequisites(),
                             &FamiliesReportPrerequisites(), &RegionsReportPrerequisites(),
                             &StabilityReportPrerequisites()})
        for (const auto& p : *list) EXPECT_TRUE(table.Find(p.text).has_value()) << p.text;
}

} // namespace
} // namespace orvelt::shell
