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

TEST(CalcTexts, ViewMessagesHaveTheirIcons) {
    using platform::MsgIcon;
    // The families commands show their messages without an icon, the cluster report's absence as a
    // warning; the kinematic page's block-pyramid message and every blocks and regions message is critical.
    for (const auto& p : FamiliesPlotPrerequisites()) EXPECT_EQ(p.icon, MsgIcon::None) << p.text;
    EXPECT_EQ(FamiliesReportPrerequisites().back().icon, MsgIcon::Exclamation);
    const auto& kinematic = KinematicPagePrerequisites();
    for (std::size_t i = 0; i + 1 < kinematic.size(); ++i) EXPECT_EQ(kinematic[i].icon, MsgIcon::None);
    EXPECT_EQ(kinematic.back().icon, MsgIcon::Critical);
    for (const auto* list : {&BlocksViewPrerequisites(), &RegionsReportPrerequisites()})
        for (const auto& p : *list) EXPECT_EQ(p.icon, MsgIcon::Critical) << p.text;
    // A missing report file gives the message of a missing maximum-regions file.
    EXPECT_STREQ(BlocksViewPrerequisites()[5].extension, ".FOS");
    EXPECT_STREQ(BlocksViewPrerequisites()[5].text, BlocksViewPrerequisites()[4].text);
}

} // namespace
} // namespace orvelt::shell
