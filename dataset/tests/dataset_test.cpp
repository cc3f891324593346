#include "dataset/blockpyramidfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"

#include "base/numbers.h"
#include "base/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>

namespace orvelt::dataset {
namespace {

const std::string kFixtures = std::string(ORVELT_SOURCE_DIR) + "/dataset/tests/";

class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() / ("orvelt-dataset-" + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string RawBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SurveyRecord, TakenApartAtBlanksAndTabs) {
    const std::pair<const char*, SurveyRecord> cases[] = {
        {"45 120 1.5 2 10 30 1.2", {45, 120, 1.5, 2, 10, 30, 1.2}},
        {"", {}},
        {"12.5 -.5 .5 1E1 +3 5. 0", {12.5, -0.5, 0.5, 10, 3, 5, 0}},
        {"  7   8   9  ", {7, 8, 9, 0, 0, 0, 0}},                        // missing values are 0
        {"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6, 7}},                      // the eighth is ignored
        // Tabs separate values as blanks do, alone, repeated or mixed with blanks; a tab inside
        // a number cuts it in two (the line then holds one value more).
        {"45\t120\t1.5\t2\t10\t30\t1.2", {45, 120, 1.5, 2, 10, 30, 1.2}},
        {"\t45\t\t120 \t 1.5\t2  10\t30\t1.2\t", {45, 120, 1.5, 2, 10, 30, 1.2}},
        {"5\t6 7", {5, 6, 7, 0, 0, 0, 0}},
        {"4\t5 120 1 2 3 30", {4, 5, 120, 1, 2, 3, 30}},
        {"\t\t", {}},
    };
    for (const auto& [line, record] : cases)
        EXPECT_EQ(ParseSurveyRecord(line), record) << line;
}

// Every reader of a data-set file refuses a token that does not read whole as a number, naming
// the file, the line and the token; the rest of each reading rule stays.
TEST(DataSetReaders, ATokenThatIsNoNumberIsRefusedWithFileLineAndToken) {
    enum Kind { Survey, Face, Families };
    const std::string header = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\nh9\r\n";
    // A families file of one row and one family; `row` stands for its six values.
    const auto families = [&header](const std::string& row) { return header + "1\r\n" + row + "1\r\n0\r\n1\r\n1\r\n"; };
    struct Case {
        const char* name;
        Kind kind;
        std::string text;
        std::size_t line; // of the refusal; 0: read
        const char* token;
        const char* reason;
    };
    const Case cases[] = {
        {"survey, decimal commas", Survey, header + "45,5\t120,25\t1,5\t2\t3\t30,5\t1,5\r\n", 10, "45,5", kDecimalCommaNumber},
        {"survey, letters", Survey, header + "30 40 1 2 3 30 1\r\n50 abc 1 2 3 30 1\r\n", 11, "abc", kNotANumber},
        {"survey, overflow", Survey, header + "\r\n60 1e400 1 2 3 30 1\r\n", 11, "1e400", kNumberTooLarge},
        {"survey, the seventh value", Survey, header + "1 2 3 4 5 6 7,5\r\n", 10, "7,5", kDecimalCommaNumber},
        {"survey, a comma alone", Survey, header + "1 , 3\r\n", 10, ",", kNotANumber},
        {"survey, after the seventh is not read", Survey, header + "1 2 3 4 5 6 7 8,5 x\r\n", 0, "", ""},
        {"face, decimal comma on its own line", Face, "27,5\r\n0\r\n80\r\n120\r\n40\r\n20\r\n", 1, "27,5",
         kDecimalCommaNumber},
        {"face, decimal comma, a line missing", Face, "2.7\r\n0\r\n80\r\n120\r\n40,5\r\n", 5, "40,5",
         kDecimalCommaNumber},
        {"face, one line with a decimal comma", Face, "2,7,0,80,120,40,20\r\n", 1, "20", kFaceExtraValue},
        {"face, letters", Face, "2.7\r\nabc\r\n80\r\n120\r\n40\r\n20\r\n", 2, "abc", kNotANumber},
        {"face, overflow", Face, "2.7\r\n0\r\n1e400\r\n120\r\n40\r\n20\r\n", 3, "1e400", kNumberTooLarge},
        {"families, decimal comma", Families, families("0.4\r\n3.4\r\n0,6108652\r\n5.06\r\n0.6\r\n1\r\n"), 13,
         "0,6108652", kDecimalCommaNumber},
        {"families, letters", Families, families("0.4\r\n3.4\r\n0.6\r\n5.06\r\nabc\r\n1\r\n"), 15, "abc",
         kNotANumber},
        {"families, overflow", Families, families("0.4\r\n3.4\r\n0.6\r\n5.06\r\n0.6\r\n-1e400\r\n"), 16,
         "-1e400", kNumberTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Status status;
        std::vector<RefusedValue> refused;
        SurveyFile survey;
        FaceParameters face;
        FamiliesFile fam;
        if (c.kind == Survey)
            status = ReadSurveyText(c.text, "B.ril", survey, &refused);
        else if (c.kind == Face)
            status = ReadFaceParametersText(c.text, "B.PAR", face);
        else
            status = ReadFamiliesText(c.text, "B.FAM", fam);
        if (c.line == 0) {
            EXPECT_TRUE(status.ok()) << status.Message();
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed);
        EXPECT_EQ(status.path, c.kind == Survey ? "B.ril" : c.kind == Face ? "B.PAR" : "B.FAM");
        EXPECT_EQ(status.line, c.line);
        EXPECT_EQ(status.item, c.token);
        EXPECT_EQ(status.reason, c.reason);
    }

    // The survey names every refused value and reads the rest, a refused one as 0.
    SurveyFile survey;
    std::vector<RefusedValue> refused;
    ASSERT_FALSE(ReadSurveyText(header + "45,5\t120,25\t1,5\t2\t3\t30,5\t1,5\r\n\r\n60 1e400\r\n", "B.ril", survey,
                                &refused)
                     .ok());
    ASSERT_EQ(refused.size(), 6u);
    EXPECT_EQ(refused[1].line, 10u);
    EXPECT_EQ(refused[1].column, 2);
    EXPECT_EQ(refused[1].token, "120,25");
    EXPECT_EQ(refused[5].line, 12u);
    EXPECT_EQ(refused[5].column, 2);
    ASSERT_EQ(survey.records.size(), 3u);
    EXPECT_EQ(survey.records[0], (SurveyRecord{0, 0, 0, 2, 3, 0, 0}));
    EXPECT_EQ(survey.records[1], SurveyRecord{}); // a blank line is a record of zeros
    EXPECT_EQ(survey.records[2], (SurveyRecord{60, 0, 0, 0, 0, 0, 0}));
}

// What each reader still takes: tabs, a missing value, a blank line, the comma lists of the
// item files.
TEST(DataSetReaders, TabsMissingValuesAndBlankLinesReadByTheRule) {
    const std::string header = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    SurveyFile survey;
    ASSERT_TRUE(ReadSurveyText(header + "45\t120\t1.5\t2\t10\t30\t1.2\r\n\r\n \t50 60\r\n", "B.ril", survey));
    ASSERT_EQ(survey.records.size(), 3u);
    EXPECT_EQ(survey.records[0], (SurveyRecord{45, 120, 1.5, 2, 10, 30, 1.2}));
    EXPECT_EQ(survey.records[1], SurveyRecord{});
    EXPECT_EQ(survey.records[2], (SurveyRecord{50, 60, 0, 0, 0, 0, 0}));

    const FaceParameters expected{2.7, 0, 80, 120, 40, 20};
    for (const std::string text : {"2.7\t0\t80\t120\t40\t20", "2.7,0,80,120,40,20\r\n",
                                   "2.7\r\n\r\n0\r\n80\r\n\t120\r\n40\r\n20\r\n\r\n", "2.7, 0\r\n80, 120\r\n40 20"}) {
        SCOPED_TRACE(text);
        FaceParameters face;
        const Status status = ReadFaceParametersText(text, "B.PAR", face);
        EXPECT_TRUE(status.ok()) << status.Message();
        EXPECT_EQ(face, expected);
    }
    FaceParameters face;
    EXPECT_EQ(ReadFaceParametersText("2.7\r\n0\r\n80\r\n120\r\n40\r\n", "B.PAR", face).code, StatusCode::EndOfFile);

    // The families file holds one value a line: blanks and tabs around it are read past, and empty
    // lines after the last member list.
    FamiliesFile families;
    ASSERT_TRUE(ReadFamiliesText(header + "1\r\n\t0.5\r\n 0.5 \r\n0.5\t\r\n0.5\r\n0.5\r\n0.5\r\n1\r\n0\r\n1\r\n1\r\n\r\n \r\n",
                                 "B.FAM", families));
    EXPECT_EQ(families.rows[0], (FamilyRow{0.5, 0.5, 0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(ReadFamiliesText(header + "1\r\n0.5\r\n0.5\r\n", "B.FAM", families).code, StatusCode::EndOfFile);
}

// A families file off by one value is refused at the line where it leaves its layout, never read
// with every later value in another's place. The file is the example data set's, as famgen wrote
// it: 75 rows (lines 11 to 460), three families (line 461), the maximum angle, then the member
// lists, the first with its count of 26 on line 463, the last ending on line 540.
TEST(FamiliesFile, AFileOffByOneValueIsRefusedNamingItsLine) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria.FAM", lines));
    ASSERT_EQ(lines.size(), 540u);
    ASSERT_EQ(lines[10], "0.2722714");
    ASSERT_EQ(lines[11], "3.5761796");
    ASSERT_EQ(lines[462], "26");
    FamiliesFile read;
    ASSERT_TRUE(ReadFamiliesText(JoinLinesCrLf(lines), "B.FAM", read));
    ASSERT_EQ(read.familyCount, 3);

    // Each case changes the file's lines and names the line and the reason of the refusal.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;
        StatusCode code;
        std::size_t line;
        std::string item;
        std::string reason;
    };
    const auto join = [](const char* between) {
        return [between](std::vector<std::string>& l) {
            l[10] += between + l[11];
            l.erase(l.begin() + 11);
        };
    };
    const Case cases[] = {
        {"two values on one line of the rows", join(" "), StatusCode::Malformed, 11, "0.2722714 3.5761796",
         kFamiliesSeveralValues},
        {"a tab between two values", join("\t"), StatusCode::Malformed, 11, "0.2722714\t3.5761796",
         kFamiliesSeveralValues},
        {"a comma between two values", join(","), StatusCode::Malformed, 11, "0.2722714,3.5761796",
         kFamiliesSeveralValues},
        {"a blank line inside the rows", [](auto& l) { l.insert(l.begin() + 12, ""); }, StatusCode::Malformed, 13, "",
         kFamiliesEmptyLine},
        {"a blank line inside a member list", [](auto& l) { l.insert(l.begin() + 470, " "); }, StatusCode::Malformed,
         471, "", kFamiliesEmptyLine},
        {"two members on one line", [](auto& l) { l[463] += " " + l[464]; l.erase(l.begin() + 464); },
         StatusCode::Malformed, 464, "3 9", kFamiliesSeveralValues},
        // A count that disagrees with the values after it is named, not the place where reading
        // by it went wrong. The counts of the example: 75 rows (line 10), 3 families (line 461),
        // member lists of 26 (line 463), 25 (line 490) and 24 (line 516) to the last line, 540.
        {"a row count one too high", [](auto& l) { l[9] = "76"; }, StatusCode::Malformed, 10, "76",
         kFamiliesRowCountDisagrees},
        {"a row count one too low", [](auto& l) { l[9] = "74"; }, StatusCode::Malformed, 10, "74",
         kFamiliesRowCountDisagrees},
        {"a family count one short", [](auto& l) { l[460] = "2"; }, StatusCode::Malformed, 461, "2",
         kFamiliesFamilyCountDisagrees},
        {"a family count one too high", [](auto& l) { l[460] = "4"; }, StatusCode::Malformed, 461, "4",
         kFamiliesFamilyCountDisagrees},
        // The 26th member of family 1 (73) would be read as family 2's count.
        {"a member count one short", [](auto& l) { l[462] = "25"; }, StatusCode::Malformed, 463, "25",
         kFamiliesMemberCountDisagrees},
        {"a member count one too high", [](auto& l) { l[462] = "27"; }, StatusCode::Malformed, 463, "27",
         kFamiliesMemberCountDisagrees},
        {"a member count of the second list one short", [](auto& l) { l[489] = " 24 "; }, StatusCode::Malformed,
         490, "24", kFamiliesMemberCountDisagrees},
        {"a value missing at the end", [](auto& l) { l.pop_back(); }, StatusCode::Malformed, 516, "24",
         kFamiliesMemberCountDisagrees},
        {"a value left over at the end", [](auto& l) { l.push_back("75"); }, StatusCode::Malformed, 516, "24",
         kFamiliesMemberCountDisagrees},
        // No single count makes these read whole: the refusal stays where reading stopped.
        {"a member that is no row", [](auto& l) { l[463] = "76"; }, StatusCode::Malformed, 464, "76",
         "membro non valido"},
        {"two values left over at the end", [](auto& l) { l.push_back("75"); l.push_back("80"); },
         StatusCode::Malformed, 541, "75", kFamiliesValueAfterEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> changed = lines;
        c.change(changed);
        const Status status = ReadFamiliesText(JoinLinesCrLf(changed), "B.FAM", read);
        EXPECT_EQ(status.code, c.code) << status.Message();
        EXPECT_EQ(status.path, "B.FAM");
        EXPECT_EQ(status.line, c.line) << status.Message();
        if (c.code == StatusCode::Malformed) {
            EXPECT_EQ(status.item, c.item);
            EXPECT_EQ(status.reason, c.reason);
        }
    }
}

// What a refused families file still gives an editor: every value in its place. The example data
// set's file (as above: rows on lines 11 to 460, six values a row, family 2's friction on line 21)
// with one line changed. A line that holds no one value of a row keeps that value's place: the rest
// reads whole, and that value is listed as refused. A line missing or added shifts the values after
// it: then only the values before a broken line count, and only when they reach the family count.
TEST(FamiliesFile, ARefusedFileGivesTheValuesThatStandInTheirPlaces) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria.FAM", lines));
    FamiliesFile whole;
    ASSERT_TRUE(ReadFamiliesText(JoinLinesCrLf(lines), "B.FAM", whole));
    ASSERT_EQ(whole.rows.size(), 75u);
    ASSERT_EQ(lines[20], "0.558"); // family 2's friction
    struct Refused {
        std::size_t line;
        int column;
        std::size_t row;
    };
    const struct {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;
        bool familiesRead, membersRead;
        std::vector<Refused> refused;
    } cases[] = {
        {"a decimal comma in pole 1's plunge", [](auto& l) { l[10] = "0,2722714"; }, true, true, {{11, 1, 1}}},
        {"a decimal comma in family 2's friction", [](auto& l) { l[20] = "0,558"; }, true, true, {{21, 5, 2}}},
        {"family 1's plunge out of range, a word for family 3's cohesion",
         [](auto& l) {
             l[12] = "2.5";
             l[10 + 2 * 6 + 5] = "abc";
         },
         true, true, {{13, 3, 1}, {28, 6, 3}}},
        {"a blank line inside a member list", [](auto& l) { l.insert(l.begin() + 470, " "); }, true, false, {}},
        {"two values on one line of the rows", [](auto& l) { l[10] += " " + l[11]; l.erase(l.begin() + 11); }, false,
         false, {}},
        {"a blank line added inside the rows", [](auto& l) { l.insert(l.begin() + 12, ""); }, false, false, {}},
        {"a family count one short", [](auto& l) { l[460] = "2"; }, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> changed = lines;
        c.change(changed);
        FamiliesFile untouched;
        untouched.familyCount = -1;
        FamiliesReadable readable;
        ASSERT_FALSE(ReadFamiliesText(JoinLinesCrLf(changed), "B.FAM", untouched, FamiliesScope::Whole, &readable));
        EXPECT_EQ(untouched.familyCount, -1); // a refused file fills no table
        EXPECT_EQ(readable.familiesRead, c.familiesRead);
        EXPECT_EQ(readable.membersRead, c.membersRead);
        ASSERT_EQ(readable.refused.size(), c.refused.size());
        for (std::size_t k = 0; k < c.refused.size(); ++k) {
            EXPECT_EQ(readable.refused[k].line, c.refused[k].line);
            EXPECT_EQ(readable.refused[k].column, c.refused[k].column);
            EXPECT_EQ(readable.refused[k].row, c.refused[k].row);
            EXPECT_EQ(readable.refused[k].token, TrimBlanks(changed[c.refused[k].line - 1]));
        }
        if (!readable.familiesRead)
            continue;
        EXPECT_EQ(readable.file.familyCount, 3);
        ASSERT_EQ(readable.file.rows.size(), whole.rows.size());
        // Every value but the refused ones as the unbroken file holds it; the refused ones 0.
        for (std::size_t r = 0; r < whole.rows.size(); ++r) {
            const FamilyRow& a = readable.file.rows[r];
            const FamilyRow& b = whole.rows[r];
            const double got[] = {a.polePlunge, a.poleAngle, a.familyPlunge, a.familyAngle, a.friction, a.cohesion};
            const double want[] = {b.polePlunge, b.poleAngle, b.familyPlunge, b.familyAngle, b.friction, b.cohesion};
            for (int v = 0; v < 6; ++v) {
                const bool refused = std::any_of(c.refused.begin(), c.refused.end(), [&](const Refused& x) {
                    return x.row == r + 1 && x.column == v + 1;
                });
                EXPECT_EQ(got[v], refused ? 0.0 : want[v]) << "row " << r + 1 << ", value " << v + 1;
            }
        }
        if (c.membersRead) {
            EXPECT_EQ(readable.file.members, whole.members);
            EXPECT_EQ(readable.file.maxAngle, whole.maxAngle);
        } else {
            EXPECT_TRUE(readable.file.members.empty());
        }
    }
}

// A plunge or an angle outside what famgen and the family editor write is refused naming its line
// and value; each limit, as seven decimals write it, is taken. Lines 11 to 14 of the example's
// families file hold row 1: the pole's plunge and angle, then family 1's plunge and angle. Limits by hand: pi/2 = 1.57079633, -3 pi/2 = -4.71238898,
// 2 pi = 6.28318531; the editor's dips 0 to 90 and dip directions 0 to 360 give plunges 0 to pi/2
// and angles pi/2 - 2 pi to pi/2, famgen's angles 0 to below 2 pi.
TEST(FamiliesFile, AValueOutsideItsRangeIsRefusedNamingItsLine) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria.FAM", lines));
    const std::string angle = "valore fuori dei limiti ammessi";
    struct Case {
        std::size_t line;
        const char* value;
        std::string reason; // empty: taken
    };
    const Case cases[] = {
        {11, "0", ""},           {11, "-0.0000001", angle}, {11, "1.5707963", ""},  {11, "1.5707964", angle},
        {13, "0", ""},           {13, "-0.1", angle},       {13, "1.5707963", ""},  {13, "1.6", angle},
        {12, "-4.712389", ""},   {12, "-4.7123891", angle}, {12, "6.2831853", ""},  {12, "6.2831854", angle},
        {14, "-4.712389", ""},   {14, "-5", angle},         {14, "6.2831853", ""},  {14, "7", angle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ": " + c.value);
        std::vector<std::string> changed = lines;
        changed[c.line - 1] = c.value;
        FamiliesFile read;
        const Status status = ReadFamiliesText(JoinLinesCrLf(changed), "B.FAM", read);
        if (c.reason.empty()) {
            EXPECT_TRUE(status.ok()) << status.Message();
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed);
        EXPECT_EQ(status.path, "B.FAM");
        EXPECT_EQ(status.line, c.line);
        EXPECT_EQ(status.item, c.value);
        EXPECT_EQ(status.reason, c.reason);
    }

    // The block calculation reads up to the family count: the same refusal; a friction of a right
    // angle it refuses itself, naming the family.
    std::vector<std::string> changed = lines;
    changed[14] = "1.5707963";
    FamiliesFile read;
    EXPECT_TRUE(ReadFamiliesText(JoinLinesCrLf(changed), "B.FAM", read, FamiliesScope::ThroughFamilyCount).ok());
    changed[12] = "-0.1";
    EXPECT_EQ(ReadFamiliesText(JoinLinesCrLf(changed), "B.FAM", read, FamiliesScope::ThroughFamilyCount).line, 13u);
}

TEST(SurveyRecord, WrittenInPrintZones) {
    EXPECT_EQ(SurveyRecordLine({45, 120, 0, 0, 0, 0, 0}),
              "45            120           0             0             0             0             0");
    EXPECT_EQ(SurveyRecordLine({-0.5, 12.3456789, 1e-8, 0, 0, 0, 0.15}).substr(0, 29),
              "-.5           12.3456789    0");
    // A value of 14 characters or more still leaves a blank before the next one.
    const std::string wide = SurveyRecordLine({123456789.1234567, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(ParseSurveyRecord(wide).dipDirection, 1);
}

TEST(SurveyFile, EdgeCaseFileReadsRecordByLine) {
    SurveyFile survey;
    ASSERT_TRUE(ReadSurveyFile(kFixtures + "survey_edge_cases.ril", survey));
    EXPECT_EQ(survey.header[0], "h1");
    EXPECT_EQ(survey.header[8], "h9");
    ASSERT_EQ(survey.records.size(), 7u); // the closing empty line is a record of zeros
    EXPECT_EQ(survey.records[0], (SurveyRecord{45, 120, 1.5, 2, 10, 30, 1.2}));
    EXPECT_EQ(survey.records[1], SurveyRecord{});
    EXPECT_EQ(survey.records[2].dip, 12);
    EXPECT_EQ(survey.records[6], SurveyRecord{});

    ASSERT_TRUE(ReadSurveyFile(kFixtures + "survey_lf_no_last_end.ril", survey));
    ASSERT_EQ(survey.records.size(), 1u);
    EXPECT_EQ(survey.records[0], (SurveyRecord{30, 40, 1, 2, 3, 4, 5}));

    ASSERT_TRUE(ReadSurveyFile(kFixtures + "survey_short_header.ril", survey));
    EXPECT_EQ(survey.header[2], "lines");
    EXPECT_EQ(survey.header[3], "");
    EXPECT_TRUE(survey.records.empty());

    EXPECT_EQ(ReadSurveyFile(kFixtures + "none.ril", survey).code, StatusCode::NotFound);
}

// A trace's start lies within the coordinates the maps carry, -9999.9999 to 99999.9999 m (the
// intersection points file's ten columns with four decimals): its limits are taken, anything beyond
// is refused where the survey is read, naming the record's line, the value and the range.
TEST(SurveyFile, TraceStartsWithinTheCoordinatesOfTheMaps) {
    struct Case {
        const char* x;
        const char* y;
        const char* item; // empty: taken
    };
    const Case cases[] = {
        {"-9999.9999", "-9999.9999", ""},
        {"99999.9999", "99999.9999", ""},
        {"0", "99999.9999", ""},
        {"85000", "99900", ""},
        {"-10000", "5", "-10000"},
        {"5", "-9999.99991", "-9999.99991"},
        {"100000", "5", "100000"},
        {"99999.99991", "5", "99999.99991"},
        {"5", "100000.5", "100000.5"},
        {"900000", "12", "900000"},            // a survey at 9E5 stops here, not at the maps
        {"1500010.76", "5000020.5", "1500010.76"}, // a national grid's coordinates
        {"1e300", "0", "1e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y);
        const std::string text = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n60 120 1 1 2 30 0\r\n60 120 " +
                                 std::string(c.x) + " " + c.y + " 2 30 0\r\n";
        SurveyFile survey;
        ASSERT_TRUE(ReadSurveyText(text, "B.ril", survey).ok());
        const Status status = CheckSurveyValues(survey, "B.ril");
        if (*c.item == '\0') {
            EXPECT_TRUE(status.ok()) << status.Message();
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed);
        EXPECT_EQ(status.line, 11u);
        EXPECT_EQ(status.item, c.item);
        EXPECT_EQ(status.reason, kTraceStartOutOfMapRange);
        EXPECT_NE(status.detail.find("(da -9999.9999 a 99999.9999 m)"), std::string::npos) << status.detail;
    }
}

TEST(SurveyFile, WriteReadBack) {
    TempFolder folder;
    SurveyFile survey;
    survey.header[0] = "Rilievo \xe8 \x80";
    survey.records = {{45, 120, 1.5, 2, 10, 30, 0.15}, {89.9, 359.99, 0, 19.5, 0.25, 0, 0}, {}};
    ASSERT_TRUE(WriteSurveyFile(folder.file("s.ril"), survey));
    const std::string bytes = RawBytes(folder.file("s.ril"));
    EXPECT_EQ(bytes.substr(0, 13), "Rilievo \xe8 \x80\r\n");
    EXPECT_NE(bytes.find("\r\n45            120           1.5           2             10            30       "
                         "     0.15\r\n"),
              std::string::npos);
    SurveyFile back;
    ASSERT_TRUE(ReadSurveyFile(folder.file("S.RIL"), back));
    EXPECT_EQ(back.header, survey.header);
    EXPECT_EQ(back.records, survey.records);
}

TEST(TitlesFile, LinesTakenWhole) {
    TempFolder folder;
    TitlesFile titles{{"Galleria, \"parete\" sud", "", "  blanks  ", "perch\xe8"}};
    ASSERT_TRUE(WriteTitlesFile(folder.file("t.tit"), titles));
    EXPECT_EQ(RawBytes(folder.file("t.tit")), "Galleria, \"parete\" sud\r\n\r\n  blanks  \r\nperch\xe8\r\n");
    TitlesFile back;
    ASSERT_TRUE(ReadTitlesFile(folder.file("t.tit"), back));
    EXPECT_EQ(back.lines, titles.lines);

    // Fewer than four lines: the rest empty; more: the rest ignored.
    ASSERT_TRUE(WriteTextLines(folder.file("short.tit"), {"one"}));
    ASSERT_TRUE(ReadTitlesFile(folder.file("short.tit"), back));
    EXPECT_EQ(back.lines[0], "one");
    EXPECT_EQ(back.lines[3], "");
    ASSERT_TRUE(WriteTextLines(folder.file("long.tit"), {"1", "2", "3", "4", "5"}));
    ASSERT_TRUE(ReadTitlesFile(folder.file("long.tit"), back));
    EXPECT_EQ(back.lines[3], "4");
}

TEST(FaceParametersFile, LayoutsReadAlike) {
    const FaceParameters expected{2.7, 0, 80, 120, 40, 20};
    FaceParameters face;
    ASSERT_TRUE(ReadFaceParametersFile(kFixtures + "face_six_lines.PAR", face));
    EXPECT_EQ(face, expected);
    ASSERT_TRUE(ReadFaceParametersFile(kFixtures + "face_one_line_commas.PAR", face));
    EXPECT_EQ(face, expected);
    // Found whatever the case of the name.
    ASSERT_TRUE(ReadFaceParametersFile(kFixtures + "FACE_SIX_LINES.par", face));

    Status bad = ReadFaceParametersFile(kFixtures + "face_not_a_number.PAR", face);
    EXPECT_EQ(bad.code, StatusCode::Malformed);
    Status shortFile = ReadFaceParametersFile(kFixtures + "face_three_values.PAR", face);
    EXPECT_EQ(shortFile.code, StatusCode::EndOfFile);
    EXPECT_EQ(face.faceDip, 80);
    EXPECT_EQ(face.faceDipDirection, 0);
}

TEST(FaceParametersFile, WrittenOneValueALine) {
    TempFolder folder;
    // A unit weight entered as 27 kN/m3 is stored as 2.7.
    const FaceParameters face{27 / 10.0, -0.5, 90, 180, 40, 20.125};
    ASSERT_TRUE(WriteFaceParametersFile(folder.file("f.PAR"), face));
    EXPECT_EQ(RawBytes(folder.file("f.PAR")), "2.7\r\n-.5\r\n90\r\n180\r\n40\r\n20.125\r\n");
    FaceParameters back;
    ASSERT_TRUE(ReadFaceParametersFile(folder.file("f.PAR"), back));
    EXPECT_EQ(back, face);
}

// The chain takes a face within the editor's limits: the edges of each range pass, a value beyond
// one is refused with the value and the limit it breaks.
TEST(FaceParametersFile, TheChainTakesAFaceWithinTheEditorsLimits) {
    struct Case {
        const char* text;
        const char* item;   // empty: taken
        const char* reason;
        std::size_t line = 1; // of the refused value
    };
    const Case cases[] = {
        {"2.7 0 0 -360 0.001 0.001", "", ""},
        {"2.7 0 90 720 100000 100000", "", ""},
        {"2.7 0 120 180 40 20", "120", kFaceDipOutOfLimits},
        {"2.7 0 -1 180 40 20", "-1", kFaceDipOutOfLimits},
        {"2.7 0 80 1e300 40 20", "1e+300", kFaceDipDirectionOutOfLimits},
        {"2.7 0 80 -361 40 20", "-361", kFaceDipDirectionOutOfLimits},
        {"2.7 0 80 180 40 0", "0", kFaceHeightNotPositive},
        {"2.7 0 80 180 -40 20", "-40", kFaceWidthNotPositive},
        {"0 0 80 180 40 20", "0", kUnitWeightNotPositive},
        {"-2.5 0 80 180 40 20", "-2.5", kUnitWeightNotPositive},
        {"0.0000001 0 80 180 40 20", "", ""},
        // One value a line, as the editor writes them, and other layouts: the value's own line.
        {"2.7\r\n0\r\n120\r\n180\r\n40\r\n20", "120", kFaceDipOutOfLimits, 3},
        {"2.7\r\n0\r\n80\r\n180\r\n40\r\n0", "0", kFaceHeightNotPositive, 6},
        {"2.7\r\n0\r\n80\r\n180\r\n-40\r\n20", "-40", kFaceWidthNotPositive, 5},
        {"-1\r\n0\r\n80\r\n180\r\n40\r\n20", "-1", kUnitWeightNotPositive, 1},
        {"2.7 0\r\n80 -361\r\n40 20", "-361", kFaceDipDirectionOutOfLimits, 2},
        {"\r\n2.7 0 80 180 40\r\n\r\n-20", "-20", kFaceHeightNotPositive, 4},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(folder.file("f.PAR"), std::ios::binary) << c.text << "\r\n";
        FaceParameters face;
        const Status status = ReadFaceForChain(folder.file("f.PAR"), face);
        if (*c.item == '\0') {
            EXPECT_TRUE(status.ok()) << status.Message();
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed);
        EXPECT_EQ(status.path, folder.file("f.PAR"));
        EXPECT_EQ(status.item, c.item);
        EXPECT_EQ(status.reason, c.reason);
        EXPECT_EQ(status.line, c.line);
        // The plain reader still takes it, so that the editor can show and mend it.
        EXPECT_TRUE(ReadFaceParametersFile(folder.file("f.PAR"), face).ok());
    }
    // A text that is no number, and a file of fewer than six values, are refused as well.
    FaceParameters face;
    EXPECT_EQ(ReadFaceForChain(kFixtures + "face_not_a_number.PAR", face).code, StatusCode::Malformed);
    EXPECT_EQ(ReadFaceForChain(kFixtures + "face_three_values.PAR", face).code, StatusCode::EndOfFile);
}

FamiliesFile SmallFamilies() {
    FamiliesFile families;
    families.rows = {{0.3996804, 3.4836772, 0.6108652, 5.0614548, 0.616, 1.333},
                     {1.5707963, 0, 0, -0.7831816, 0, 0},
                     {0.25, 6.2831853, 0, 0, 0, 0}};
    families.familyCount = 2;
    families.maxAngle = 0;
    families.members = {{1, 3}, {2}};
    return families;
}

TEST(FamiliesFile, WrittenOneValueALineAndReadBack) {
    TempFolder folder;
    const FamiliesFile families = SmallFamilies();
    ASSERT_TRUE(WriteFamiliesFile(folder.file("g.FAM"), families));
    const std::string expected = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                                 "3\r\n"
                                 "0.3996804\r\n3.4836772\r\n0.6108652\r\n5.0614548\r\n0.616\r\n1.333\r\n"
                                 "1.5707963\r\n0\r\n0\r\n-.7831816\r\n0\r\n0\r\n"
                                 "0.25\r\n6.2831853\r\n0\r\n0\r\n0\r\n0\r\n"
                                 "2\r\n0\r\n2\r\n1\r\n3\r\n1\r\n2\r\n";
    EXPECT_EQ(RawBytes(folder.file("g.FAM")), expected);

    FamiliesFile back;
    ASSERT_TRUE(ReadFamiliesFile(folder.file("G.fam"), back));
    EXPECT_EQ(back.rows, families.rows);
    EXPECT_EQ(back.familyCount, 2);
    EXPECT_EQ(back.members, families.members);
}

TEST(FamiliesFile, MalformedFilesAreReported) {
    TempFolder folder;
    const std::string path = folder.file("g.FAM");
    auto withTail = [&](const std::vector<std::string>& tail) {
        std::vector<std::string> lines(9);
        lines.push_back("1");
        for (int i = 0; i < 6; ++i)
            lines.push_back("0.5");
        lines.insert(lines.end(), tail.begin(), tail.end());
        EXPECT_TRUE(WriteTextLines(path, lines));
    };
    FamiliesFile families;

    withTail({"1", "0", "1", "1"});
    ASSERT_TRUE(ReadFamiliesFile(path, families));
    EXPECT_EQ(families.members, (std::vector<std::vector<int>>{{1}}));

    withTail({"2", "0", "1", "1", "0"}); // more families than rows
    EXPECT_EQ(ReadFamiliesFile(path, families).code, StatusCode::Malformed);
    // The kinematic readers stop at the family count and do not look further.
    ASSERT_TRUE(ReadFamiliesFile(path, families, FamiliesScope::ThroughFamilyCount));
    EXPECT_EQ(families.familyCount, 2);
    EXPECT_TRUE(families.members.empty());

    withTail({"1", "0", "1", "2"}); // a member that is no pole row
    EXPECT_EQ(ReadFamiliesFile(path, families).code, StatusCode::Malformed);
    withTail({"1", "0", "1"}); // the list ends early: its count (line 19) disagrees
    const Status early = ReadFamiliesFile(path, families);
    EXPECT_EQ(early.code, StatusCode::Malformed);
    EXPECT_EQ(early.line, 19u);
    EXPECT_EQ(early.reason, kFamiliesMemberCountDisagrees);
    withTail({}); // the file ends after the rows
    EXPECT_EQ(ReadFamiliesFile(path, families).code, StatusCode::EndOfFile);
    withTail({"1.5"}); // a count that is not whole
    EXPECT_EQ(ReadFamiliesFile(path, families).code, StatusCode::Malformed);
    withTail({"x"});
    EXPECT_EQ(ReadFamiliesFile(path, families).code, StatusCode::Malformed);

    // Values separated by blanks and commas on one line are not the file's layout.
    std::vector<std::string> compact(9);
    compact.push_back("1, 0.5 0.5,0.5 0.5 0.5 0.5");
    compact.push_back("1 0 1 1");
    ASSERT_TRUE(WriteTextLines(path, compact));
    const Status refused = ReadFamiliesFile(path, families);
    EXPECT_EQ(refused.code, StatusCode::Malformed);
    EXPECT_EQ(refused.line, 10u);
    EXPECT_EQ(refused.reason, kFamiliesSeveralValues);
}

// Nine header lines, the row count, `rows` rows of six values, then `tail`.
std::string FamiliesText(const std::string& rowCount, int rows, const std::string& tail) {
    std::string text = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + rowCount + "\r\n";
    for (int i = 0; i < rows * 6; ++i)
        text += "0.5\r\n";
    return text + tail;
}

TEST(FamiliesFile, CountsAboveThreeHundredAreRefusedBeforeAnythingIsSized) {
    struct Case {
        const char* name;
        std::string text;
        FamiliesScope scope;
        StatusCode code;
    };
    const Case cases[] = {
        {"thousands of millions of rows", FamiliesText("2147483647", 2, "1\r\n0\r\n"), FamiliesScope::Whole,
         StatusCode::LimitExceeded},
        {"the same, kinematic scope", FamiliesText("2147483647", 0, ""), FamiliesScope::ThroughFamilyCount,
         StatusCode::LimitExceeded},
        {"301 rows", FamiliesText("301", 301, "1\r\n0\r\n0\r\n"), FamiliesScope::Whole,
         StatusCode::LimitExceeded},
        {"twenty million rows", FamiliesText("20000000", 1, ""), FamiliesScope::Whole,
         StatusCode::LimitExceeded},
        {"a family count of 2000000000", FamiliesText("1", 1, "2000000000\r\n"),
         FamiliesScope::ThroughFamilyCount, StatusCode::LimitExceeded},
        {"300 rows", FamiliesText("300", 300, "1\r\n0\r\n0\r\n"), FamiliesScope::Whole, StatusCode::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FamiliesFile families;
        const Status status = ReadFamiliesText(c.text, "g.FAM", families, c.scope);
        EXPECT_EQ(status.code, c.code);
        // Refused at the count: sizing the rows first would need 100 GB for 2147483647 rows (out of
        // memory), or end in EndOfFile after 960 MB for twenty million.
        if (c.code == StatusCode::LimitExceeded) {
            EXPECT_NE(status.reason.find("300"), std::string::npos) << status.detail;
        } else {
            EXPECT_EQ(families.rows.size(), 300u);
        }
    }
}

TEST(FamiliesFile, ValuesTooLargeToConvertAreMalformed) {
    FamiliesFile families;
    // An angle of 1E300 radians lies beyond what any writer writes; 1E308 is refused, in a row and
    // as the maximum angle.
    const std::string zeros = "0\r\n0\r\n0\r\n0\r\n";
    EXPECT_EQ(ReadFamiliesText(FamiliesText("1", 0, "") + "0\r\n1E300\r\n" + zeros + "1\r\n0\r\n1\r\n1\r\n",
                               "g.FAM", families)
                  .line,
              12u);
    const Status refused = ReadFamiliesText(
        FamiliesText("1", 0, "") + "0\r\n1E308\r\n" + zeros + "1\r\n0\r\n1\r\n1\r\n", "g.FAM", families);
    EXPECT_EQ(refused.code, StatusCode::Malformed);
    EXPECT_EQ(refused.line, 12u); // nine header lines, the row count, then the row
    EXPECT_FALSE(refused.reason.empty());
    EXPECT_EQ(ReadFamiliesText(FamiliesText("1", 1, "1\r\n-1E308\r\n1\r\n1\r\n"), "g.FAM", families).code,
              StatusCode::Malformed);

    FaceParameters face;
    EXPECT_EQ(ReadFaceParametersText("2.7,0,80,1E305,40,20", "g.PAR", face).code, StatusCode::Malformed);
    EXPECT_EQ(face.faceDip, 80); // the values before the refused one are kept
    EXPECT_TRUE(ReadFaceParametersText("2.7,0,80,-1E300,40,20", "g.PAR", face));
}

TEST(FamiliesFile, AngleConventions) {
    const double pi = std::numbers::pi;
    const std::tuple<double, double> dips[] = {{pi / 2 - 30 * pi / 180, 30}, {0, 90}, {pi / 2, 0}};
    for (const auto& [plunge, dip] : dips) {
        EXPECT_NEAR(DipFromPlunge(plunge), dip, 1e-12);
        EXPECT_NEAR(PlungeFromDip(dip), plunge, 1e-12);
    }
    EXPECT_NEAR(DipDirectionFromAngle(0), 90, 1e-12);
    EXPECT_NEAR(DipDirectionFromAngle(pi), -90, 1e-12);
    EXPECT_NEAR(DipDirectionFromAngle(2 * pi - 1e-9), -270, 1e-6);
    const std::pair<double, double> angles[] = {{90, 0},       {0, pi / 2}, {180, 3 * pi / 2},
                                                {360, pi / 2}, {-270, 0},   {450, 0}};
    for (const auto& [dipDirection, angle] : angles)
        EXPECT_NEAR(AngleFromDipDirection(dipDirection), angle, 1e-12) << dipDirection;
    EXPECT_LT(AngleFromDipDirection(90.0000000001), 2 * pi);
}

TEST(BlockPyramidFile, CodeAndSlidingCode) {
    TempFolder folder;
    const std::string path = folder.file("g.RJP");
    ASSERT_TRUE(WriteBlockPyramidFile(path, {"0101", 2, ""}));
    EXPECT_EQ(RawBytes(path), "0101\r\n 2 \r\n");
    BlockPyramidFile back;
    ASSERT_TRUE(ReadBlockPyramidFile(path, back));
    EXPECT_EQ(back.code, "0101");
    EXPECT_EQ(back.slidingCode, 2);
    EXPECT_EQ(back.slidingCodeText, "2");

    ASSERT_TRUE(WriteBlockPyramidFile(path, {"", 0, ""}));
    EXPECT_EQ(RawBytes(path), "\r\n 0 \r\n");
    ASSERT_TRUE(ReadBlockPyramidFile(path, back));
    EXPECT_EQ(back.code, "");
    EXPECT_EQ(back.slidingCode, 0);

    ASSERT_TRUE(WriteTextLines(path, {"  0121  ", " 13 "}));
    ASSERT_TRUE(ReadBlockPyramidFile(path, back));
    EXPECT_EQ(back.code, "0121");
    EXPECT_EQ(back.slidingCode, 13);

    ASSERT_TRUE(WriteTextLines(path, {"0111"}));
    EXPECT_EQ(ReadBlockPyramidFile(path, back).code, StatusCode::EndOfFile);
    EXPECT_EQ(back.code, "0111");
}

} // namespace
} // namespace orvelt::dataset
