// The reason file a failed program leaves for the program that started it.
#include "base/failure_reason.h"

#include "base/tests/test_folder.h"
#include "base/textfile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FailureReason, LeftByTheVariableAndReadBackWhole) {
    // Each test works in its own TestFolder. Each unsets the variable right after the call that
    // needs it, so later tests find it absent.
    orvelt::testing::TestFolder folder;
    const std::string file = folder.file("reason");
    ::setenv(orvelt::kFailureReasonVariable, file.c_str(), 1);
    // A reader's failure with every part, line ends inside a field made blanks.
    orvelt::LeaveFailureReason(orvelt::Status::ReaderError(orvelt::StatusCode::Malformed,
                                                           "/d/\xC5\x82\xC3\xB3"
                                                           "d\xC5\xBA/b.RJP",
                                                           1, "01\r\n1", "il codice non ha una cifra"));
    ::unsetenv(orvelt::kFailureReasonVariable);
    // The path bytes come back unchanged. Each CR and LF in the item comes back as one blank, so
    // "01\r\n1" reads "01  1", and the detail is composed again from the parts read.
    const auto read = orvelt::ReadFailureReason(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code, orvelt::StatusCode::Malformed);
    EXPECT_EQ(read->path, "/d/\xC5\x82\xC3\xB3"
                          "d\xC5\xBA/b.RJP"); // the file system's bytes, unchanged
    EXPECT_EQ(read->line, 1u);
    EXPECT_EQ(read->item, "01  1");
    EXPECT_EQ(read->reason, "il codice non ha una cifra");
    EXPECT_EQ(read->detail, "riga 1: \"01  1\" il codice non ha una cifra");
}

// A program that showed its failure itself says so instead of giving a reason; a reason is no such
// word.
TEST(FailureReason, ShownIsToldApartFromAReason) {
    orvelt::testing::TestFolder folder;
    const std::string file = folder.file("reason");
    ::setenv(orvelt::kFailureReasonVariable, file.c_str(), 1);
    orvelt::LeaveFailureShown();
    ::unsetenv(orvelt::kFailureReasonVariable);
    const auto shown = orvelt::ReadFailureReason(file);
    EXPECT_TRUE(orvelt::FailureShown(shown));
    EXPECT_FALSE(orvelt::LeftByUser(shown));
    // Written by hand in the file's layout, one field per line: code, path, line, item, reason,
    // detail. A reason whose second field reads "shown" is still a reason, not the shown marker.
    const auto reason = orvelt::ParseFailureReason("4\r\nshown\r\n0\r\n\r\nspazio su disco esaurito\r\n\r\n");
    ASSERT_TRUE(reason);
    EXPECT_FALSE(orvelt::FailureShown(reason));
    EXPECT_FALSE(orvelt::FailureShown(std::nullopt));
    // A program the user left before it wrote anything: told apart from both.
    ::setenv(orvelt::kFailureReasonVariable, file.c_str(), 1);
    orvelt::LeaveLeftByUser();
    ::unsetenv(orvelt::kFailureReasonVariable);
    EXPECT_TRUE(orvelt::LeftByUser(orvelt::ReadFailureReason(file)));
    EXPECT_FALSE(orvelt::LeftByUser(reason));
    // Likewise, a reason whose fields read "left" is not taken for the user leaving.
    EXPECT_FALSE(orvelt::LeftByUser(orvelt::ParseFailureReason("4\r\nleft\r\n0\r\n\r\nleft\r\n\r\n")));
    EXPECT_FALSE(orvelt::LeftByUser(std::nullopt));
}

TEST(FailureReason, NothingWithoutTheVariableOrForSuccess) {
    orvelt::testing::TestFolder folder;
    const std::string file = folder.file("reason");
    ::unsetenv(orvelt::kFailureReasonVariable);
    // With no variable set, LeaveFailureReason writes nothing.
    orvelt::LeaveFailureReason(orvelt::Status::Error(orvelt::StatusCode::NotFound, "x"));
    EXPECT_FALSE(orvelt::FileExists(file));
    ::setenv(orvelt::kFailureReasonVariable, file.c_str(), 1);
    // A success leaves no file even with the variable set, and reading the absent file gives
    // nullopt.
    orvelt::LeaveFailureReason(orvelt::Status::Success());
    ::unsetenv(orvelt::kFailureReasonVariable);
    EXPECT_FALSE(orvelt::FileExists(file));
    EXPECT_FALSE(orvelt::ReadFailureReason(file));
}

TEST(FailureReason, DamagedFilesHoldNoReason) {
    // The test expects each of these to be refused: an empty text, a text cut after its code, code
    // 0, code 9, a code that is not a number, and a negative line.
    for (const char* text : {"", "3\r\n", "0\r\na\r\n0\r\n\r\n\r\n\r\n", "9\r\na\r\n0\r\n\r\n\r\n\r\n",
                             "x\r\na\r\n0\r\n\r\n\r\n\r\n", "1\r\na\r\n-1\r\n\r\n\r\n\r\n"})
        EXPECT_FALSE(orvelt::ParseFailureReason(text)) << text;
    // Bare LF line ends are read too. Code 2 gives CannotOpen, its place in StatusCode.
    const auto plain = orvelt::ParseFailureReason("2\na\n0\n\n\nno detail\n");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->code, orvelt::StatusCode::CannotOpen);
    EXPECT_EQ(plain->detail, "no detail");
}

} // namespace
