// The RTF document of pagesmith: a small report written out by hand, and the program on a report
// of blksafe.
#include "reports/rtf_document.h"

#include "reports/tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace reports_test;
using orvelt::reports::RtfDocumentFromMarkup;
using orvelt::reports::RtfEscape;

TEST(RtfDocument, SmallReportByHand) {
    const auto rtf = RtfDocumentFromMarkup({"before", "#RESET 2,2,2,2,2,2,12,Arial", "#HEADER Head",
                                            "#FOOTER Foot {1}", "#CENTER", "#FONTSIZE 14", "Titolo \xE8",
                                            "#LEFT", "#FONTSIZE 10", "#STARTTABLE", "n\tX", "1\t2.5",
                                            "#ENDTABLE", "#NEWPAGE", "#ENDDOCUMENT", "after"});
    ASSERT_TRUE(rtf.has_value());
    // Column edges: 1 character * 10 pt * 0.6 * 20 + 0.5 cm (283.5 twips) = 403.5; then 3 characters.
    const std::string expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
        "{\\fonttbl{\\f0\\fswiss Arial;}}\n"
        "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt2268\\margb2268\\headery1134\\footery1134\n"
        "{\\header\\pard\\plain\\qc\\f0\\fs24 Head\\par}\n"
        "{\\footer\\pard\\plain\\qc\\f0\\fs24 Foot \\{1\\}\\par}\n"
        "\\pard\\plain\\qc\\f0\\fs28 Titolo \\'e8\\par\n"
        "\\trowd\\trgaph142\\trql\\cellx404\\cellx1047\n"
        "\\pard\\plain\\intbl\\qr\\f0\\fs20\\b n\\cell\n"
        "\\pard\\plain\\intbl\\qr\\f0\\fs20\\b X\\cell\n"
        "\\row\n"
        "\\trowd\\trgaph142\\trql\\cellx404\\cellx1047\n"
        "\\pard\\plain\\intbl\\qr\\f0\\fs20 1\\cell\n"
        "\\pard\\plain\\intbl\\qr\\f0\\fs20 2.5\\cell\n"
        "\\row\n"
        "\\pard\\plain\n"
        "\\page\n"
        "}\n";
    EXPECT_EQ(*rtf, expected);
}

TEST(RtfDocument, NoResetNoDocument) {
    EXPECT_FALSE(RtfDocumentFromMarkup({"text", "#RESETX", "#ENDDOCUMENT"}).has_value());
}

TEST(RtfEscape, SpecialCharacters) {
    EXPECT_EQ(RtfEscape("a\\b{c}\td\x01\xB0"), "a\\\\b\\{c\\}\\tab d\\'b0");
}

TEST(Pagesmith, WritesTheDocumentBesideTheReport) {
    TempFolder folder("pagesmith");
    folder.CopyFixture("blksafe_planar_tetrahedron.FOS", "my set.FOS");
    const std::string command =
        std::string("'") + ORVELT_BIN_DIR + "/pagesmith' '" + folder.File("my set.FOS") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string doc = FileBytes(folder.File("my set.doc"));
    EXPECT_EQ(doc.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    EXPECT_NE(doc.find("{\\header\\pard\\plain\\qc\\f0\\fs24 Program ORVELT 32\\par}"), std::string::npos);
    EXPECT_NE(doc.find("Volume [m\\'b3]"), std::string::npos);
    EXPECT_NE(doc.find("\\'a0#RESET 9,9"), std::string::npos); // a text line, not a directive
    EXPECT_EQ(doc.substr(doc.size() - 2), "}\n");

    // A report without a document: no file, a failure status.
    folder.Write("empty.TBF", "nothing\r\n");
    const std::string empty =
        std::string("'") + ORVELT_BIN_DIR + "/pagesmith' '" + folder.File("empty.TBF") + "'";
    EXPECT_NE(std::system(empty.c_str()), 0);
    EXPECT_FALSE(fs::exists(folder.File("empty.doc")));
}

} // namespace
