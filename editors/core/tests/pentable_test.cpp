/*
 * Checks the pen table file round trip and the editor model built on it. ReadPenTableDocument
 * parses a file into a PenTableDocument, PenTableEditorModel edits a copy, and Confirm writes the
 * table back with the two margins and a closing Windows-1252 mark line. Most tests build a file
 * from Table150 in a TempFolder, read it, edit it through the model, then read the written file
 * again to see what landed. A refusal is checked both as a failed Status and, for margins, as a
 * file left byte for byte as it was.
 */
#include "editors/core/pentable_editor.h"
#include "editors/core/tests/every_cp1252.h"

#include "base/textfile.h"
#include "support.h"

namespace orvelt::editors {
namespace {

using testing::TempFolder;

// A pen table of 150 lines: pen p "Element p" (pen 2 "  Spaced  "), colour 3 named with the
// code-page-437 e-acute, font " Arial " with blanks.
std::string Table150() {
    // Each pen takes four lines (description, palette index, width in mm, font) and each colour
    // two (name, value). So 4*kPens + 2*kColours = 150, and the indices checked below put kPens at
    // 30 and kColours at 15.
    std::string text;
    for (int p = 1; p <= kPens; ++p) {
        // Pen 5 gets an empty description, which keeps it out of the element list (29 entries
        // instead of 30).
        AppendLine(text, p == 2 ? "  Spaced  " : p == 5 ? "" : "Element " + std::to_string(p));
        // p % 16 keeps every palette index within 0..15; pen 16 gets index 0.
        AppendLine(text, std::to_string(p % 16));
        AppendLine(text, p == 1 ? "0.25" : "1");
        AppendLine(text, p == 1 ? " Arial " : "\"DejaVu Sans\"");
    }
    for (int c = 1; c <= kColours; ++c) {
        AppendLine(text, c == 3 ? "Verde caff\x82" : "Colour " + std::to_string(c));
        // Values are padded with blanks, e.g. " 3000 " for colour 3; the reader must see past
        // them, while the writer keeps the padding.
        AppendLine(text, " " + std::to_string(c * 1000) + " ");
    }
    return text;
}

TEST(PenTableFileTest, A150LineTableIsWrittenBackWith152Lines) {
    TempFolder folder("pentable150");
    const std::string path = folder.Write("module47ita.CFG", Table150());
    PenTableDocument table;
    ASSERT_TRUE(ReadPenTableDocument(path, table).ok());
    // Pens and colours are indexed by their own number, so pens[1] is pen 1. The reader trims "
    // Arial " and "  Spaced  " and drops the quotes around DejaVu Sans.
    EXPECT_EQ(table.pens[1].width, 0.25);
    EXPECT_EQ(table.pens[1].fontName, "Arial");
    EXPECT_EQ(table.pens[2].description, "Spaced");
    EXPECT_EQ(table.pens[3].fontName, "DejaVu Sans");
    EXPECT_EQ(table.colours[3].name, "Verde caff\xE9");
    // No margin lines follow the 150, so both offsets read as 0.
    EXPECT_EQ(table.sheetOffsetX, 0);

    PenTableEditorModel model(table);
    ASSERT_TRUE(model.Confirm("", "", path).ok()); // empty margins are 0
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path, lines).ok());
    // Pen p starts at index 4*(p-1) and colour c's name at 120 + 2*(c-1), so colour 3's name is
    // lines[124] and colour 1's value lines[121]; 150 and 151 are the margins.
    ASSERT_EQ(lines.size(), 153u); // 152 lines and the mark of Windows-1252 texts
    EXPECT_EQ(lines[152], kPenTableTextMark);
    // The width and font are written as read and trimmed, not as the file's original text.
    EXPECT_EQ(lines[2], "0.25");
    EXPECT_EQ(lines[3], "Arial");
    EXPECT_EQ(lines[124], "Verde caff\xE9");
    EXPECT_EQ(lines[121], " 1000 ");
    // Margins are written with the same blank padding as the colour values.
    EXPECT_EQ(lines[150], " 0 ");
    EXPECT_EQ(lines[151], " 0 ");
}

// For both language suffixes, PenTableDocumentText must give the shipped file's bytes unchanged,
// followed by the mark line and CRLF.
TEST(PenTableFileTest, ShippedTablesReadAndWriteBackByteForByte) {
    for (const char* suffix : {"ita", "eng"}) {
        const std::string path = std::string(ORVELT_SOURCE_DIR) + "/share/module47" + suffix + ".CFG";
        PenTableDocument table;
        ASSERT_TRUE(ReadPenTableDocument(path, table).ok()) << suffix;
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(path, bytes).ok());
        // The same lines, and the mark that the texts are Windows-1252.
        EXPECT_EQ(PenTableDocumentText(table), bytes + kPenTableTextMark + "\r\n") << suffix;
    }
}

TEST(PenTableFileTest, EveryWindows1252CharacterTypedReadsBackByteForByte) {
    TempFolder folder("pentable1252");
    const std::string path = folder.Write("module47ita.CFG", Table150());
    PenTableDocument table;
    ASSERT_TRUE(ReadPenTableDocument(path, table).ok());
    const std::string all = EveryCp1252Character();
    // Typed names: dashes and signs of Windows-1252, each character alone, and all of them in one name.
    std::vector<std::string> names = {"Blu \x96 scuro \xA3 \xA1", all};
    // Slices of 16 characters, framed by "x" so that blanks at either end of a slice are not
    // trimmed off.
    for (std::size_t i = 0; i < all.size(); i += 16)
        names.push_back("x" + all.substr(i, 16) + "x");
    PenTableEditorModel model(table);
    // Each round names all kColours colours from the next slice of names; past the end of the list
    // the rest are named "Colour".
    for (std::size_t round = 0; round < names.size(); round += kColours) {
        for (int c = 1; c <= kColours; ++c) {
            const std::size_t n = round + static_cast<std::size_t>(c - 1);
            const std::string name = n < names.size() ? names[n] : "Colour";
            // The colour box always returns a value other than the current one (1 becomes 2,
            // anything else 1), so the name box is asked; an unchanged value would leave the name
            // alone.
            ASSERT_TRUE(model.DoubleClickColour(
                c, [&](long v) { return std::optional<long>(v == 1 ? 2 : 1); },
                [&](const std::string&) { return std::optional<std::string>(name); }));
        }
        // The margins are taken as 1 and 2.
        ASSERT_TRUE(model.Confirm("1", "2", path).ok());
        // Opened and saved twice: nothing changes.
        for (int again = 0; again < 2; ++again) {
            PenTableDocument read;
            ASSERT_TRUE(ReadPenTableDocument(path, read).ok());
            for (int c = 1; c <= kColours; ++c)
                EXPECT_EQ(read.colours[static_cast<std::size_t>(c)].name,
                          model.Table().colours[static_cast<std::size_t>(c)].name)
                    << c;
            PenTableEditorModel reopened(read);
            ASSERT_TRUE(reopened.Confirm("1", "2", path).ok());
        }
    }
}

TEST(PenTableFileTest, ShortOrBrokenTablesAreRefused) {
    TempFolder folder("pentablebad");
    PenTableDocument table;
    std::string shortTable = Table150();
    // Cutting at the last "Colour 15" drops colour 15's name and value, leaving 148 lines.
    shortTable.resize(shortTable.rfind("Colour 15"));
    EXPECT_FALSE(ReadPenTableDocument(folder.Write("short.CFG", shortTable), table).ok());
    // A single margin line after the 150 is refused; only none or both are accepted, as checked
    // below.
    EXPECT_FALSE(ReadPenTableDocument(folder.Write("one.CFG", Table150() + " 1.5 \r\n"), table).ok());
    std::string badIndex = Table150();
    // The first CRLF, "1", CRLF is pen 1's palette index; 16 lies past the last of the 15 colours.
    badIndex.replace(badIndex.find("\r\n1\r\n"), 5, "\r\n16\r\n");
    EXPECT_FALSE(ReadPenTableDocument(folder.Write("index.CFG", badIndex), table).ok());
    EXPECT_FALSE(ReadPenTableDocument(folder.File("missing.CFG"), table).ok());
    PenTableDocument margins;
    ASSERT_TRUE(
        ReadPenTableDocument(folder.Write("margins.CFG", Table150() + " 1.5 \r\n -2 \r\n"), margins).ok());
    EXPECT_EQ(margins.sheetOffsetX, 1.5);
    EXPECT_EQ(margins.sheetOffsetY, -2);
}

TEST(PenTableEditorTest, ElementsColoursWidthsAndFonts) {
    TempFolder folder("pentableedit");
    const std::string path = folder.Write("module47ita.CFG", Table150());
    PenTableDocument table;
    ASSERT_TRUE(ReadPenTableDocument(path, table).ok());
    PenTableEditorModel model(table);
    const auto elements = model.Elements();
    // The 30 pens minus pen 5, which has no description.
    EXPECT_EQ(elements.size(), 29u); // pen 5 has no description
    EXPECT_EQ(model.CurrentPen(), 1);
    // Rows count only listed pens: rows 0 to 3 are pens 1 to 4, and row 4 is pen 6.
    ASSERT_TRUE(model.SelectElement(3)); // the fourth entry is pen 4... pen 5 is not listed
    EXPECT_EQ(model.CurrentPen(), 4);
    // Sets pen 4's palette index to 0, checked after the file is written.
    model.ClickColour(0);
    model.SetWidthText("abc"); // refused: the pen keeps its width
    ASSERT_TRUE(model.SelectElement(4));
    EXPECT_EQ(model.CurrentPen(), 6);
    model.SetWidthText("0.35");
    model.ChooseFont("Liberation Serif");

    // The same colour again leaves the name alone; another colour with a cancelled name box
    // leaves the colour without a name.
    EXPECT_FALSE(model.DoubleClickColour(
        3, [](long v) { return v; },
        [](const std::string&) {
            // Fails the test if the name box is asked although the colour value came back
            // unchanged.
            ADD_FAILURE() << "no name asked";
            return std::optional<std::string>("x");
        }));
    // A new value of 255 with the name box cancelled (empty optional) still counts as a change,
    // and it empties the name; the box is given the old name.
    EXPECT_TRUE(model.DoubleClickColour(
        3, [](long) { return 255L; },
        [](const std::string& old) {
            EXPECT_EQ(old, "Verde caff\xE9");
            return std::optional<std::string>();
        }));
    ASSERT_TRUE(model.Confirm("2", "1.5", path).ok());
    PenTableDocument written;
    ASSERT_TRUE(ReadPenTableDocument(path, written).ok());
    EXPECT_EQ(written.pens[4].paletteIndex, 0);
    EXPECT_EQ(written.pens[4].width, 1);
    EXPECT_EQ(written.pens[6].width, 0.35);
    EXPECT_EQ(written.pens[6].fontName, "Liberation Serif");
    EXPECT_EQ(written.colours[3].value, 255);
    EXPECT_EQ(written.colours[3].name, "");
    EXPECT_EQ(written.sheetOffsetX, 2);
    EXPECT_EQ(written.sheetOffsetY, 1.5);
    // The path joins the folder, "module", the number and the suffix, then adds ".CFG".
    EXPECT_EQ(PenTableFilePath("/bin", 47, "eng"), "/bin/module47eng.CFG");
}

// The thickness and margin boxes refuse what every entry form refuses, with its messages: a
// decimal comma, letters, a blank inside, a value beyond the box's range (1e400 too); a refused
// thickness leaves the pen's width as it was, a refused margin writes nothing.
TEST(PenTableEditorTest, NumberFieldsRefuseAsEveryEntryForm) {
    // told holds only a fragment of the refusal message, so the cases do not depend on its full
    // wording.
    struct Case {
        PenField field;
        const char* text;
        const char* told; // part of the refusal's message; nullptr: taken
        double value;     // the value taken
    };
    // Per the messages, a width must lie in 0..10 and a margin in -100..100. An empty width is
    // taken as 0, and blanks around a number are allowed but not inside it.
    const Case cases[] = {
        {PenField::Width, "0.35", nullptr, 0.35},
        {PenField::Width, "", nullptr, 0},
        {PenField::Width, " 10 ", nullptr, 10},
        {PenField::Width, "1E-1", nullptr, 0.1},
        {PenField::Width, "2,5", "separatore decimale", 0},
        {PenField::Width, "0,5", "separatore decimale", 0},
        {PenField::Width, "1e400", "0; 10", 0},
        {PenField::Width, "10.5", "0; 10", 0},
        {PenField::Width, "-0.25", "0; 10", 0},
        {PenField::Width, "0.35mm", "alfanumerici", 0},
        {PenField::Width, "abc", "alfanumerici", 0},
        {PenField::Left, "-2", nullptr, -2},
        {PenField::Left, "1.5", nullptr, 1.5},
        {PenField::Left, "2,5", "separatore decimale", 0},
        {PenField::Top, "1 5", "alfanumerici", 0},
        {PenField::Top, "1e400", "-100; 100", 0},
        {PenField::Top, "-100", nullptr, -100},
        {PenField::Top, "100.01", "-100; 100", 0},
    };
    TempFolder folder("pentabletokens");
    const std::string path = folder.Write("module47ita.CFG", Table150());
    PenTableDocument table;
    ASSERT_TRUE(ReadPenTableDocument(path, table).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto refusal = PenFieldRefusal(c.field, c.text);
        EXPECT_EQ(refusal.has_value(), c.told != nullptr);
        if (refusal && c.told) {
            EXPECT_NE(refusal->find(c.told), std::string::npos) << *refusal;
        }
        // A fresh model for each case, so one case's edits never carry into the next.
        PenTableEditorModel model(table);
        const std::string before = folder.Read("module47ita.CFG");
        if (c.field == PenField::Width) {
            model.SetWidthText(c.text);
            // A refused width leaves pen 1, the current pen, at its 0.25.
            EXPECT_EQ(model.Pen().width, c.told ? 0.25 : c.value); // pen 1 was 0.25 mm
            continue;
        }
        const std::string other = "0";
        const Status status = c.field == PenField::Left ? model.Confirm(c.text, other, path)
                                                        : model.Confirm(other, c.text, path);
        EXPECT_EQ(status.ok(), c.told == nullptr) << status.Message();
        if (c.told) {
            // A refused margin writes nothing: the file keeps its bytes.
            EXPECT_EQ(folder.Read("module47ita.CFG"), before);
            continue;
        }
        PenTableDocument written;
        ASSERT_TRUE(ReadPenTableDocument(path, written).ok());
        EXPECT_EQ(c.field == PenField::Left ? written.sheetOffsetX : written.sheetOffsetY, c.value);
    }
}

} // namespace
} // namespace orvelt::editors
