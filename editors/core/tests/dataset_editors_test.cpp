#include "editors/core/dataset_editors.h"
#include "editors/core/tests/every_cp1252.h"
#include "editors/core/fieldform.h"
#include "editors/core/gridmodel.h"

#include "base/numbers.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "support.h"
#include "texts/translate.h"
#include "tests/support/full_disk.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <optional>

namespace orvelt::editors {
namespace {

using testing::TempFolder;

// A data set in a temporary folder, the shipped masks and a scripted stand-in for the forms:
// `form` sees the exchange area as the form would and sets MaskResult.
struct EditorBench {
    EditorBench() : folder("editors_bench"), base(folder.File("set")), masks(testing::ShippedMasks()) {
        ui.message = [this](const std::string& text, const std::string& title, bool critical) {
            messages.push_back((critical ? "critical " : "") + title + ": " + text);
        };
        ui.question = [this](const std::string& text, const std::string& title) {
            messages.push_back("question " + title + ": " + text);
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return yes;
        };
        // As the forms do, a confirm hands the values to the editor's SaveValues (unless `form`
        // drives a form model, which does it itself); when it fails the form stays open and `form`
        // acts on it again.
        ui.showForm = [this](DialogExchange& ex) {
            const auto editorSave = ex.SaveValues;
            for (int acts = 0; acts < 10; ++acts) {
                ++shown;
                seen = ex.DataBuffer;
                bool called = false, saved = false;
                if (editorSave)
                    ex.SaveValues = [&](DialogExchange& e) {
                        called = true;
                        return saved = editorSave(e);
                    };
                ex.MaskResult = form ? form(ex) : 1;
                ex.SaveValues = editorSave;
                if (ex.MaskResult != 0 || !editorSave)
                    return true;
                if (!called)
                    saved = editorSave(ex);
                if (saved)
                    return true;
            }
            ex.MaskResult = 1;
            return true;
        };
    }
    EditorContext Context() { return EditorContext{base, memory, masks, tables, ui}; }

    // A grid confirmation handing back these rows.
    static int Confirm(DialogExchange& ex, const std::vector<std::vector<std::string>>& rows) {
        ex.DataBuffer[0] = FormatInteger(static_cast<long long>(rows.size()));
        int k = 0;
        for (const auto& row : rows)
            for (const std::string& cell : row)
                ex.DataBuffer[static_cast<std::size_t>(++k)] = cell;
        return 0;
    }

    TempFolder folder;
    std::string base;
    MaskTables masks;
    dataset::DataSetMemory memory;
    EditorTables tables;
    EditorUi ui;
    std::function<int(DialogExchange&)> form;
    std::vector<std::string> seen;
    std::vector<std::string> messages;
    std::vector<bool> answers; // of the questions, in order; No when none is left
    int shown = 0;
};

// ---- titles and face parameters ----------------------------------------------------------------

// A cancelled titles or face form writes nothing: a data set without the file stays without it,
// and the values in memory (of an earlier data set, too) go into no file.
TEST(TitlesEditorTest, CancelWritesNothing) {
    EditorBench bench;
    bench.memory.TitleLines[1] = "another data set";
    bench.memory.FaceParameters = {2.7, 0, 90, 180, 40, 20};
    EditTit(bench.Context());
    EdizioneParametri(bench.Context());
    EXPECT_EQ(bench.shown, 2);
    EXPECT_FALSE(FileExists(bench.folder.File("set.tit")));
    EXPECT_FALSE(FileExists(bench.folder.File("set.PAR")));
    bench.folder.Write("set.tit", "a\r\nb\r\n");
    bench.folder.Write("set.PAR", "2.6\n0\n70\n120\n30\n20\n");
    EditTit(bench.Context());
    EdizioneParametri(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.tit"), "a\r\nb\r\n");
    EXPECT_EQ(bench.folder.Read("set.PAR"), "2.6\n0\n70\n120\n30\n20\n");
}

TEST(TitlesEditorTest, ConfirmedTitlesWithCommasAndQuotesComeBackUnchanged) {
    EditorBench bench;
    bench.folder.Write("set.tit", "one\r\ntwo\r\nthree\r\nfour\r\n");
    bench.form = [](DialogExchange& ex) {
        EXPECT_EQ(ex.DataBuffer[2], "three");
        ex.DataBuffer[0] = "Tunnel \"North\", km 3,5";
        return 0;
    };
    EditTit(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.tit"), "Tunnel \"North\", km 3,5\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(bench.memory.TitleLines[1], "Tunnel \"North\", km 3,5");
}

TEST(TitlesEditorTest, WithoutADataSetNothingIsShownOrWritten) {
    EditorBench bench;
    bench.base.clear();
    EditTit(bench.Context());
    EdizioneParametri(bench.Context());
    EdizioneRilievo(bench.Context());
    EdizioneFamiglie(bench.Context());
    EXPECT_EQ(bench.shown, 0);
    ASSERT_EQ(bench.messages.size(), 4u);
    EXPECT_EQ(bench.messages[0],
              "ATTENZIONE!: Non \xE8 possibile editare dati prima di aver aperto un file.");
    EXPECT_EQ(bench.messages[1],
              "critical ATTENZIONE!: Occorre definire il nome del file prima di poter editare i dati.");
}

TEST(FaceEditorTest, UnitWeightIsShownTimesTenAndStoredDividedByTen) {
    EditorBench bench;
    bench.folder.Write("set.PAR", "2.65\r\n0.123456789\r\n80\r\n120\r\n40\r\n20\r\n");
    bench.form = [](DialogExchange& ex) {
        EXPECT_EQ(ex.DataBuffer[0], "26.5");
        EXPECT_EQ(ex.DataBuffer[1], "80");
        ex.DataBuffer[0] = "27";
        ex.DataBuffer[4] = "15.5";
        return 0;
    };
    EdizioneParametri(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.PAR"), "2.7\r\n0.1234568\r\n80\r\n120\r\n40\r\n15.5\r\n");
}

TEST(FaceEditorTest, AFileMessageIsWhollyInTheChosenLanguageAndNamesTheBadLine) {
    LanguageState& state = Language();
    const LanguageState saved = state;
    state.languageCode = 5; // English
    state.textTable = TextTable();
    state.textTable.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    state.textTable.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    state.textTable.SortTexts();
    EditorBench bench;
    // The bad value ends line 2: the message names line 2, not line 3.
    bench.folder.Write("set.PAR", "2.6\r\nabc\r\n80\r\n");
    EdizioneParametri(bench.Context());
    Language() = saved;
    ASSERT_EQ(bench.messages.size(), 1u);
    const std::string& message = bench.messages[0];
    EXPECT_NE(message.find("(line 2: \"abc\" is not a number)"), std::string::npos) << message;
    EXPECT_NE(message.find(bench.folder.File("set.PAR")), std::string::npos) << message;
    for (const char* italian : {"riga", "non \xE8", "Dato non valido"})
        EXPECT_EQ(message.find(italian), std::string::npos) << message;
}

TEST(FaceEditorTest, ConfirmOnANewDataSetWritesWhatWasTyped) {
    EditorBench bench;
    bench.form = [](DialogExchange& ex) {
        EXPECT_EQ(ex.DataBuffer[0], "0"); // nothing of another data set is shown
        ex.DataBuffer[0] = "26";
        ex.DataBuffer[1] = "60";
        ex.DataBuffer[3] = "30";
        ex.DataBuffer[4] = "12";
        return 0;
    };
    EdizioneParametri(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.PAR"), "2.6\r\n0\r\n60\r\n0\r\n30\r\n12\r\n");
}

// The face form's Conferma: every field checked, then the face as the file will hold it (seven
// decimals) by the chain's own face check. A refusal names the field and keeps the form open; the
// face file stays as it was. The form is the real field form's model on the face mask, once with
// the shipped limits and once with limits of 0 (so the face check itself has to catch the zeros).
TEST(FaceEditorTest, ConfirmRefusesAFaceTheChainRefusesAndKeepsTheFormOpen) {
    struct Case {
        std::vector<std::string> typed; // unit weight [kN/m3], dip, dip direction, width, height
        int field;                      // the text field the form goes back to
        const char* reason;             // the face check's, when the field limits let the value through
    };
    const Case cases[] = {
        {{"0", "0", "0", "0", "0"}, 0, "\"0\" peso di volume non maggiore di zero"},
        {{"0", "80", "120", "40", "20"}, 0, "\"0\" peso di volume non maggiore di zero"},
        {{"27", "80", "120", "40", "0"}, 4, "\"0\" altezza del fronte non maggiore di zero"},
        {{"27", "80", "120", "0", "20"}, 3, "\"0\" larghezza del fronte non maggiore di zero"},
        // Written with seven decimals this width is 0: the refusal quotes what was typed.
        {{"27", "80", "120", "0.00000004", "20"},
         3,
         "\"0.00000004\" larghezza del fronte non maggiore di zero"},
        {{"0.0000004", "80", "120", "40", "20"}, 0, "\"0.0000004\" peso di volume non maggiore di zero"},
    };
    const std::string stored = "2.6\r\n0\r\n70\r\n120\r\n30\r\n20\r\n";
    for (const bool shippedLimits : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed[0] + " " + c.typed[3] + " " + c.typed[4] + (shippedLimits ? " shipped" : " zero"));
            EditorBench bench;
            if (!shippedLimits) {
                const auto first = static_cast<std::size_t>(bench.masks.MaskFieldStart[kFaceMask - 1]);
                for (std::size_t f = first; f < first + 5; ++f)
                    bench.masks.MaskFieldMins[f] = 0;
            }
            bench.folder.Write("set.PAR", stored);
            bench.form = [&](DialogExchange& ex) {
                std::vector<std::string> told;
                FieldFormModel model(ex, {[&](const std::string& text, const std::string& title, bool) {
                                              told.push_back(title + ": " + text);
                                          },
                                          {}});
                for (int k = 0; k < 5; ++k)
                    model.SetText(k, c.typed[static_cast<std::size_t>(k)]);
                model.ButtonClick(0);
                EXPECT_FALSE(model.Closed());
                EXPECT_EQ(model.RefusedField(), c.field);
                EXPECT_EQ(told.size(), 1u);
                if (!told.empty()) {
                    EXPECT_EQ(told[0].substr(0, ex.CurrentFieldNames[static_cast<std::size_t>(c.field)].size()),
                              ex.CurrentFieldNames[static_cast<std::size_t>(c.field)]);
                    if (!shippedLimits) {
                        EXPECT_NE(told[0].find(c.reason), std::string::npos) << told[0];
                    }
                }
                model.ButtonClick(1);
                return ex.MaskResult;
            };
            EdizioneParametri(bench.Context());
            EXPECT_EQ(bench.shown, 1);
            EXPECT_EQ(bench.folder.Read("set.PAR"), stored);
        }
    }
}

// An empty or blank unit weight passes the field check and is refused by the face check, which
// quotes nothing: the user typed no value (the 0 it stands for is not shown as if typed).
TEST(FaceEditorTest, AnEmptyUnitWeightIsRefusedWithoutAQuotedValue) {
    for (const char* typed : {"", "   "}) {
        SCOPED_TRACE(std::string("\"") + typed + "\"");
        EditorBench bench;
        const std::string stored = "2.6\r\n0\r\n70\r\n120\r\n30\r\n20\r\n";
        bench.folder.Write("set.PAR", stored);
        std::vector<std::string> told;
        std::string name;
        bench.form = [&](DialogExchange& ex) {
            name = ex.CurrentFieldNames[0];
            FieldFormModel model(ex, {[&](const std::string& text, const std::string& title, bool) {
                                          told.push_back(title + ": " + text);
                                      },
                                      {}});
            const char* fields[] = {typed, "80", "120", "40", "20"};
            for (int k = 0; k < 5; ++k)
                model.SetText(k, fields[k]);
            model.ButtonClick(0);
            EXPECT_FALSE(model.Closed());
            EXPECT_EQ(model.RefusedField(), 0);
            model.ButtonClick(1);
            return ex.MaskResult;
        };
        EdizioneParametri(bench.Context());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(name.rfind("Peso di volume", 0), 0u) << name;
        EXPECT_EQ(told[0], name + ": peso di volume non maggiore di zero");
        EXPECT_EQ(bench.folder.Read("set.PAR"), stored);
    }
}

// The limits the shipped face mask gives a field agree with the face check: a value at a field's
// lowest limit is written as a face the chain takes, and zero, which the chain refuses, is below it.
TEST(FaceEditorTest, ShippedFaceLimitsAgreeWithTheFaceCheck) {
    const MaskTables masks = testing::ShippedMasks();
    const auto first = static_cast<std::size_t>(masks.MaskFieldStart[kFaceMask - 1]);
    const double valid[5] = {27, 80, 120, 40, 20};
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const double lowest = masks.MaskFieldMins[first + k];
        double fields[5];
        std::copy(valid, valid + 5, fields);
        fields[k] = lowest;
        const dataset::FaceParameters face{fields[0] / 10, 0, fields[1], fields[2], fields[3], fields[4]};
        dataset::FaceParameters written;
        ASSERT_TRUE(dataset::ReadFaceParametersText(dataset::FaceParametersFileText(face), "set.PAR", written).ok());
        EXPECT_TRUE(dataset::CheckFaceParameters(written, "set.PAR").ok());
        if (k != 1 && k != 2) { // unit weight, width and height: zero is refused by the field itself
            EXPECT_GT(lowest, 0.0);
            EXPECT_EQ(CheckTextField("0", masks.MaskFieldTypes[first + k], lowest, masks.MaskFieldMaxs[first + k]),
                      Refusal::OutOfRange);
        }
    }
}

// The friction columns of the family editor and of the survey (whose frictions famgen averages into
// the families file) stop below 90 degrees by what the families file's seven decimals of radians can
// tell: 90 is refused where it is typed, and the highest value a column takes is written as a
// friction the block calculation takes.
TEST(FamilyEditorTest, FrictionOfNinetyDegreesIsRefusedByTheGrid) {
    const MaskTables masks = testing::ShippedMasks();
    const auto writtenRadians = [](double degrees) {
        return std::round(degrees * std::numbers::pi / 180 * 1e7) / 1e7; // the file's seven decimals
    };
    for (const auto& [mask, column] : {std::pair{kFamiliesMask, 3}, std::pair{kSurveyMask, 6}}) {
        SCOPED_TRACE(mask);
        const auto friction = static_cast<std::size_t>(masks.MaskFieldStart[mask - 1] + column);
        const ColumnRules rules{masks.MaskFieldTypes[friction], masks.MaskFieldMins[friction],
                                masks.MaskFieldMaxs[friction], masks.MaskFieldHelps[friction]};
        for (const char* refused : {"90", "89.99999", "95"})
            EXPECT_EQ(CheckGridCell(refused, rules), Refusal::OutOfRange) << refused;
        for (const char* taken : {"0", "45", "89.9999"})
            EXPECT_EQ(CheckGridCell(taken, rules), Refusal::None) << taken;
        EXPECT_TRUE(dataset::FrictionBelowRightAngle(writtenRadians(masks.MaskFieldMaxs[friction])));
    }
    EXPECT_FALSE(dataset::FrictionBelowRightAngle(writtenRadians(90)));
    EXPECT_FALSE(dataset::FrictionBelowRightAngle(writtenRadians(89.999999)));
    EXPECT_EQ(writtenRadians(90), 1.5707963);
}

TEST(FaceEditorTest, AnUnreadableFileIsReportedAndNotOverwritten) {
    EditorBench bench;
    bench.folder.Write("set.PAR", "2.6\r\nabc\r\n");
    EdizioneParametri(bench.Context());
    EXPECT_EQ(bench.shown, 0);
    EXPECT_EQ(bench.messages.size(), 1u);
    EXPECT_EQ(bench.folder.Read("set.PAR"), "2.6\r\nabc\r\n");
}

// ---- survey ----------------------------------------------------------------------------------------

const char kSurvey[] =
    "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\nh9\r\n"
    "45            120           1             2             3             30            1.5\r\n"
    "60 200 5\r\n";

TEST(SurveyEditorTest, HeaderKeptCohesionTimesTenMissingValuesZero) {
    EditorBench bench;
    bench.folder.Write("set.ril", kSurvey);
    bench.form = [](DialogExchange& ex) {
        EXPECT_EQ(ex.DataBuffer[0], "2");
        EXPECT_EQ(ex.DataBuffer[7], "15");
        EXPECT_EQ(ex.DataBuffer[10], "5");
        EXPECT_EQ(ex.DataBuffer[14], "0");
        ex.DataBuffer[7] = "17";
        return 0;
    };
    EdizioneRilievo(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.ril"),
              "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\nh9\r\n"
              "45            120           1             2             3             30            1.7\r\n"
              "60            200           5             0             0             0             0\r\n");
    EXPECT_EQ(bench.memory.SurveyCount, 2);
}

TEST(SurveyEditorTest, CancelLeavesTheFileAndBlankingEveryRowKeepsTheHeader) {
    EditorBench bench;
    bench.folder.Write("set.ril", kSurvey);
    bench.form = [](DialogExchange& ex) {
        ex.DataBuffer[1] = "89";
        return 1;
    };
    EdizioneRilievo(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.ril"), kSurvey);
    EXPECT_DOUBLE_EQ(bench.tables.SurveyTable[1].dip, 45);

    bench.form = [](DialogExchange& ex) { return EditorBench::Confirm(ex, {}); };
    EdizioneRilievo(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.ril"), "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\nh9\r\n");
}

TEST(SurveyEditorTest, NewDataSetGetsNineEmptyHeaderLines) {
    EditorBench bench;
    bench.form = [](DialogExchange& ex) {
        return EditorBench::Confirm(ex, {{"45", "120", "", "", "", "", "15"}});
    };
    EdizioneRilievo(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.ril"),
              std::string(18, '\0').replace(0, 18, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") +
                  "45            120           0             0             0  "
                  "           0             1.5\r\n");
}

TEST(SurveyEditorTest, MoreThan300RowsAreNeitherReadNorTakenBack) {
    EditorBench bench;
    std::string big = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n";
    for (int i = 0; i < 301; ++i)
        big += "45 120\r\n";
    bench.folder.Write("set.ril", big);
    EdizioneRilievo(bench.Context());
    EXPECT_EQ(bench.shown, 0);
    EXPECT_EQ(bench.messages.size(), 1u);
    EXPECT_EQ(bench.folder.Read("set.ril"), big);

    // A grid confirmed with 301 rows stays open with those rows, until the user gives fewer.
    EditorBench grid;
    grid.form = [&grid](DialogExchange& ex) {
        if (grid.shown == 1)
            return EditorBench::Confirm(
                ex, std::vector<std::vector<std::string>>(301, {"1", "2", "3", "4", "5", "6", "7"}));
        EXPECT_EQ(ex.DataBuffer[0], "301");
        EXPECT_EQ(ex.DataBuffer[2107], "7");
        ex.DataBuffer[0] = "300";
        return 0;
    };
    EdizioneRilievo(grid.Context());
    EXPECT_EQ(grid.shown, 2);
    EXPECT_EQ(grid.messages.size(), 1u);
    EXPECT_EQ(grid.memory.SurveyCount, 300);
}

// A survey holding values that are no numbers: the editor tells the first few with their lines,
// shows them as empty cells (never as a number made up for them) and leaves the file byte for
// byte unless the user confirms changed values; a survey that reads confirmed unchanged also stays
// as it is.
TEST(SurveyEditorTest, ARefusedSurveyIsToldAndLeftAsItIsUnlessTheUserConfirmsChanges) {
    const std::string header = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\nh9\r\n";
    const std::string refused =
        header + "45,5\t120,25\t1,5\t2\t3\t30,5\t1,5\r\n50 abc 1 2 3 30 1\r\n60 1e400 1 2 3 30 1\r\n";
    // The grid itself opened and closed: cancelled, or confirmed without a change (No to checking
    // the incomplete rows).
    const auto grid = [](int button) {
        return [button](DialogExchange& ex) {
            GridModel form(ex, {{}, [](const std::string&, const std::string&) { return false; }, {}, {}, {}, {}, {}});
            form.Start();
            form.ButtonClick(button);
            EXPECT_TRUE(form.Closed());
            return ex.MaskResult;
        };
    };
    for (const int button : {1, 0}) {
        SCOPED_TRACE(button);
        EditorBench bench;
        bench.folder.Write("set.ril", refused);
        bench.form = grid(button);
        EdizioneRilievo(bench.Context());
        EXPECT_EQ(bench.shown, 1);
        EXPECT_EQ(bench.folder.Read("set.ril"), refused);
        ASSERT_EQ(bench.messages.size(), 1u);
        const std::string& told = bench.messages[0];
        for (const char* part : {"set.ril", "(riga 10: \"45,5\" ha la virgola come separatore decimale", "riga 10: \"120,25\"",
                                 "riga 11: \"abc\" non \xE8 un numero", "altri valori non accettati: 1",
                                 "celle vuote"})
            EXPECT_NE(told.find(part), std::string::npos) << part << " in " << told;
        EXPECT_EQ(told.find("1e400"), std::string::npos) << told; // the seventh is counted, not listed
        // The refused values are empty cells; the others are shown.
        EXPECT_EQ(bench.seen[0], "3");
        const std::vector<std::string> row1(bench.seen.begin() + 1, bench.seen.begin() + 8);
        EXPECT_EQ(row1, (std::vector<std::string>{"", "", "", "2", "3", "", ""}));
        EXPECT_EQ(bench.seen[9], "");
        EXPECT_EQ(bench.seen[16], "");
        EXPECT_EQ(bench.seen[21], "10"); // a cohesion of 1 is shown as 10
    }

    // The user types the values the grid shows: they are written.
    EditorBench typed;
    typed.folder.Write("set.ril", refused);
    typed.form = [](DialogExchange& ex) {
        return EditorBench::Confirm(ex, {{"45.5", "120.25", "1.5", "2", "3", "30.5", "15"},
                                         {"50", "0", "1", "2", "3", "30", "10"}});
    };
    EdizioneRilievo(typed.Context());
    EXPECT_EQ(typed.folder.Read("set.ril"),
              header + "45.5          120.25        1.5           2             3             30.5          1.5\r\n"
                       "50            0             1             2             3             30            1\r\n");

    // A survey that reads, with a short record the writer would lay out anew, confirmed unchanged.
    EditorBench unchanged;
    unchanged.folder.Write("set.ril", kSurvey);
    unchanged.form = grid(0);
    EdizioneRilievo(unchanged.Context());
    EXPECT_EQ(unchanged.folder.Read("set.ril"), kSurvey);
    EXPECT_TRUE(unchanged.messages.empty());
}

// A trace's start beyond the coordinates the maps carry (-9999.9999 to 99999.9999 m) is refused
// where it is typed, the message naming the range; a survey file that holds one is told when the
// editor opens it, shown as it is, and written only once it is mended (the form stays open).
TEST(SurveyEditorTest, TraceStartsBeyondTheCoordinatesOfTheMapsAreRefusedNamingTheRange) {
    const struct {
        const char* typed;
        bool taken;
    } typedCases[] = {
        {"-9999.9999", true}, {"99999.9999", true}, {"85000", true},      {"-10000", false},
        {"100000", false},    {"99999.99991", false}, {"900000", false}, {"1500010.76", false},
    };
    for (const auto& c : typedCases)
        for (const int column : {3, 4}) { // X and Y of the trace's start
            SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(column));
            EditorBench bench;
            std::vector<std::string> told;
            std::string cell;
            bench.form = [&](DialogExchange& ex) {
                GridModel form(ex, {[&told](const std::string& text, const std::string&, bool) { told.push_back(text); },
                                    [](const std::string&, const std::string&) { return false; }, {}, {}, {}, {}, {}});
                form.Start();
                form.WriteCellChecked(1, column, c.typed);
                cell = form.CellText(1, column);
                form.ButtonClick(1);
                return ex.MaskResult;
            };
            EdizioneRilievo(bench.Context());
            if (c.taken) {
                EXPECT_TRUE(told.empty()) << told.front();
                EXPECT_EQ(cell, c.typed);
                continue;
            }
            ASSERT_EQ(told.size(), 1u);
            // The grid writes a positive limit after a blank.
            EXPECT_NE(told[0].find("-9999.9999;  99999.9999"), std::string::npos) << told[0];
            EXPECT_EQ(cell, "");
        }

    // Records 2 and 3 of the file start beyond the range; the form shows them as they are.
    const std::string header = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\nh9\r\n";
    const std::string file = header + "45 120 1 2 3 30 1.5\r\n50 130 900000 12 3 30 1\r\n"
                                      "55 140 4 -10000 3 30 1\r\n";
    const std::string range = " coordinata dell'inizio della traccia fuori dei limiti delle mappe (da -9999.9999 a "
                              "99999.9999 m)";
    // Confirmed unchanged, the file is not written; a change elsewhere is not written either while
    // the two values stay, and the form stays open; mended, the survey is written.
    EditorBench bench;
    bench.folder.Write("set.ril", file);
    bench.form = [](DialogExchange& ex) {
        EXPECT_EQ(ex.DataBuffer[10], "900000");
        EXPECT_EQ(ex.DataBuffer[18], "-10000");
        return 1;
    };
    EdizioneRilievo(bench.Context());
    EXPECT_EQ(bench.shown, 1);
    EXPECT_EQ(bench.folder.Read("set.ril"), file);
    ASSERT_EQ(bench.messages.size(), 1u);
    EXPECT_EQ(bench.messages[0].rfind("critical ATTENZIONE!: ", 0), 0u) << bench.messages[0];
    EXPECT_NE(bench.messages[0].find("set.ril"), std::string::npos) << bench.messages[0];
    EXPECT_NE(bench.messages[0].find("(riga 11: \"900000\"" + range + ")"), std::string::npos)
        << bench.messages[0];
    EXPECT_NE(bench.messages[0].find("riga 12: \"-10000\"" + range), std::string::npos) << bench.messages[0];
    EditorBench unchanged;
    unchanged.folder.Write("set.ril", file);
    unchanged.form = [](DialogExchange&) { return 0; };
    EdizioneRilievo(unchanged.Context());
    EXPECT_EQ(unchanged.folder.Read("set.ril"), file);
    EXPECT_EQ(unchanged.messages.size(), 1u); // told on opening only

    EditorBench changed;
    changed.folder.Write("set.ril", file);
    int rounds = 0;
    changed.form = [&rounds](DialogExchange& ex) {
        if (++rounds == 1) {
            ex.DataBuffer[1] = "46";
        } else {
            ex.DataBuffer[10] = "9000";
            ex.DataBuffer[18] = "10";
        }
        return 0;
    };
    EdizioneRilievo(changed.Context());
    EXPECT_EQ(rounds, 2);
    ASSERT_EQ(changed.messages.size(), 2u);
    const std::string& refused = changed.messages[1];
    EXPECT_NE(refused.find("Il rilievo non \xE8 stato scritto"), std::string::npos) << refused;
    EXPECT_NE(refused.find("riga 2, colonna 3 (X inizio traccia [m]): \"900000\"" + range), std::string::npos)
        << refused;
    EXPECT_NE(refused.find("riga 3, colonna 4 (Y inizio traccia [m]): \"-10000\"" + range), std::string::npos)
        << refused;
    EXPECT_EQ(changed.folder.Read("set.ril"),
              header + "46            120           1             2             3             30            1.5\r\n"
                       "50            130           9000          12            3             30            1\r\n"
                       "55            140           4             10            3             30            1\r\n");
}

// ---- families ------------------------------------------------------------------------------------

std::string FamgenFile() {
    // N = 3 rows; M = 1 family; a maximum angle; one member list {1, 3}.
    return "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n3\r\n"
           "0.1\r\n0.2\r\n0.7853981634\r\n5.5\r\n0.5235988\r\n1.5\r\n"
           "0.3\r\n0.4\r\n0\r\n0\r\n0\r\n0\r\n"
           "0.5\r\n0.6\r\n0\r\n0\r\n0\r\n0\r\n"
           "1\r\n0.2\r\n2\r\n1\r\n3\r\n";
}

TEST(FamilyEditorTest, FamgenValuesShownInDegreesAndWrittenBackUnwrapped) {
    EditorBench bench;
    bench.folder.Write("set.FAM", FamgenFile());
    bench.form = [](DialogExchange& ex) {
        EXPECT_EQ(ex.DataBuffer[0], "1");
        EXPECT_EQ(ex.DataBuffer[1], "45");
        EXPECT_EQ(ex.DataBuffer[2], "134.873");
        EXPECT_EQ(ex.DataBuffer[3], "30.0000014");
        EXPECT_EQ(ex.DataBuffer[4], "15");
        return 0;
    };
    EdizioneFamiglie(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.FAM"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n3\r\n"
                                            "0.1\r\n0.2\r\n0.7853982\r\n-.7831816\r\n0.5235988\r\n1.5\r\n"
                                            "0.3\r\n0.4\r\n0\r\n0\r\n0\r\n0\r\n"
                                            "0.5\r\n0.6\r\n0\r\n0\r\n0\r\n0\r\n"
                                            "1\r\n0.2\r\n2\r\n1\r\n3\r\n");
}

TEST(FamilyEditorTest, AllZeroRowsFallOutAndEveryOtherFamilyCounts) {
    EditorBench bench;
    bench.form = [](DialogExchange& ex) {
        // A row of four zeros in front; a vertical family without friction and cohesion after it.
        return EditorBench::Confirm(ex,
                                    {{"0", "0", "0", "0"}, {"60", "30", "35", "10"}, {"90", "0", "0", "0"}});
    };
    EdizioneFamiglie(bench.Context());
    EXPECT_EQ(bench.memory.FamilyEditCount, 2);
    dataset::FamiliesFile read;
    ASSERT_TRUE(ReadFamiliesFile(bench.folder.File("set.FAM"), read).ok());
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.familyCount, 2);
    EXPECT_EQ(read.members.size(), 2u);
    EXPECT_TRUE(read.members[0].empty());
    EXPECT_NEAR(dataset::DipFromPlunge(read.rows[0].familyPlunge), 60, 1e-5);
    EXPECT_NEAR(read.rows[0].cohesion, 1, 1e-12);
    EXPECT_NEAR(dataset::DipFromPlunge(read.rows[1].familyPlunge), 90, 1e-5);
    EXPECT_DOUBLE_EQ(read.rows[1].polePlunge, 0);
    EXPECT_DOUBLE_EQ(read.maxAngle, 0);
}

TEST(FamilyEditorTest, AddedFamiliesGetRowsAndEmptyListsRemovedOnesLoseTheirLists) {
    EditorBench bench;
    bench.folder.Write("set.FAM", FamgenFile());
    bench.form = [](DialogExchange& ex) {
        return EditorBench::Confirm(ex, {{"45", "134.873", "30", "15"},
                                         {"50", "10", "30", "0"},
                                         {"55", "20", "30", "0"},
                                         {"70", "200", "25", "5"}});
    };
    EdizioneFamiglie(bench.Context());
    dataset::FamiliesFile grown;
    ASSERT_TRUE(ReadFamiliesFile(bench.folder.File("set.FAM"), grown).ok());
    EXPECT_EQ(grown.rows.size(), 4u); // a fourth row with pole 0
    EXPECT_EQ(grown.familyCount, 4);
    ASSERT_EQ(grown.members.size(), 4u);
    EXPECT_EQ(grown.members[0], (std::vector<int>{1, 3}));
    EXPECT_TRUE(grown.members[3].empty());
    EXPECT_DOUBLE_EQ(grown.rows[2].polePlunge, 0.5);

    bench.form = [](DialogExchange& ex) { return EditorBench::Confirm(ex, {{"45", "134.873", "30", "15"}}); };
    EdizioneFamiglie(bench.Context());
    dataset::FamiliesFile shrunk;
    ASSERT_TRUE(ReadFamiliesFile(bench.folder.File("set.FAM"), shrunk).ok());
    EXPECT_EQ(shrunk.rows.size(), 4u);
    EXPECT_EQ(shrunk.familyCount, 1);
    EXPECT_EQ(shrunk.members.size(), 1u);
    EXPECT_DOUBLE_EQ(shrunk.rows[3].familyPlunge, 0); // rows after the families hold zeros
}

// Four families on distinct planes, eight poles, each family with its own member list.
struct FourFamilies {
    static constexpr double kPlanes[4][2] = {{70, 250}, {65, 80}, {40, 120}, {85, 10}};
    static std::vector<std::vector<int>> Lists() { return {{1, 5}, {2, 6, 8}, {3}, {4, 7}}; }
    static std::string Text() {
        dataset::FamiliesFile f;
        f.rows.resize(8);
        for (int i = 0; i < 8; ++i)
            f.rows[static_cast<std::size_t>(i)].polePlunge = 0.1 * (i + 1);
        for (int k = 0; k < 4; ++k) {
            auto& row = f.rows[static_cast<std::size_t>(k)];
            row.familyPlunge = dataset::PlungeFromDip(kPlanes[k][0]);
            row.familyAngle = dataset::AngleFromDipDirection(kPlanes[k][1]);
            row.friction = 0.5;
            row.cohesion = k;
        }
        f.familyCount = 4;
        f.maxAngle = 0.3;
        f.members = Lists();
        return dataset::FamiliesFileText(f);
    }
};

// A family's member list stays with its row of the grid: edited values keep it, rows moved by
// inserting, deleting or dropping rows carry theirs, a row typed into an inserted or emptied row
// has none; the lists written to B.FAM are checked against the families written.
TEST(FamilyEditorTest, MemberListsStayWithTheirGridRows) {
    using Lists = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        std::function<void(GridModel&)> edit;
        std::vector<double> dips; // the families written, in order
        Lists members;
    };
    auto type = [](GridModel& grid, int row, const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            grid.WriteCellChecked(row, static_cast<int>(c) + 1, cells[c]);
    };
    const Case cases[] = {
        {"a dip changed by half a degree",
         [&](GridModel& grid) { type(grid, 2, {"65.5"}); },
         {70, 65.5, 40, 85},
         {{1, 5}, {2, 6, 8}, {3}, {4, 7}}},
        {"every value of two rows retyped in place",
         [&](GridModel& grid) {
             type(grid, 2, {"66", "80", "30", "0"});
             type(grid, 3, {"40", "120", "20", "99"});
         },
         {70, 66, 40, 85},
         {{1, 5}, {2, 6, 8}, {3}, {4, 7}}},
        {"delete a middle row",
         [](GridModel& grid) {
             grid.MoveTo(2, 1);
             grid.ButtonClick(3);
         },
         {70, 40, 85},
         {{1, 5}, {3}, {4, 7}}},
        {"delete the first row",
         [](GridModel& grid) { grid.ButtonClick(3); },
         {65, 40, 85},
         {{2, 6, 8}, {3}, {4, 7}}},
        {"insert a new family in the middle",
         [&](GridModel& grid) {
             grid.MoveTo(3, 1);
             grid.ButtonClick(2);
             type(grid, 3, {"30", "200", "35", "0"});
         },
         {70, 65, 30, 40, 85},
         {{1, 5}, {2, 6, 8}, {}, {3}, {4, 7}}},
        {"the last family deleted and typed anew into a row inserted at the top",
         [&](GridModel& grid) {
             grid.MoveTo(4, 1);
             grid.ButtonClick(3);
             grid.MoveTo(1, 1);
             grid.ButtonClick(2);
             type(grid, 1, {"85", "10", "30", "5"});
         },
         {85, 70, 65, 40},
         {{}, {1, 5}, {2, 6, 8}, {3}}},
        {"an emptied first row: the rows after it move up",
         [&](GridModel& grid) {
             type(grid, 1, {"", "", "", ""});
         },
         {65, 40, 85},
         {{2, 6, 8}, {3}, {4, 7}}},
        {"a row emptied and typed anew",
         [&](GridModel& grid) {
             type(grid, 2, {"", "", "", ""});
             type(grid, 2, {"66", "80", "30", "0"});
         },
         {70, 66, 40, 85},
         {{1, 5}, {}, {3}, {4, 7}}},
        {"a row of four zeros is carried behind and falls out with its list",
         [&](GridModel& grid) {
             type(grid, 1, {"0", "0", "0", "0"});
         },
         {65, 40, 85},
         {{2, 6, 8}, {3}, {4, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorBench bench;
        bench.folder.Write("set.FAM", FourFamilies::Text());
        bench.form = [&](DialogExchange& ex) {
            GridServices services;
            // No to "check the incomplete rows?"; yes to anything else.
            services.question = [](const std::string& text, const std::string&) {
                return text.find("Alcune righe") == std::string::npos;
            };
            GridModel grid(ex, services);
            EXPECT_TRUE(grid.Loaded());
            grid.Start();
            c.edit(grid);
            grid.MoveTo(1, 1);
            grid.ButtonClick(0);
            EXPECT_TRUE(grid.Closed());
            return ex.MaskResult;
        };
        EdizioneFamiglie(bench.Context());
        dataset::FamiliesFile read;
        ASSERT_TRUE(ReadFamiliesFile(bench.folder.File("set.FAM"), read).ok());
        ASSERT_EQ(read.familyCount, static_cast<int>(c.dips.size()));
        EXPECT_EQ(read.members, c.members);
        EXPECT_EQ(read.rows.size(), 8u);
        for (std::size_t k = 0; k < c.dips.size(); ++k)
            // Seven decimals of a radian in the file: within 1e-5 degrees.
            EXPECT_NEAR(dataset::DipFromPlunge(read.rows[k].familyPlunge), c.dips[k], 1e-5) << k;
        for (int i = 0; i < 8; ++i) // the poles stay with their survey records
            EXPECT_DOUBLE_EQ(read.rows[static_cast<std::size_t>(i)].polePlunge, 0.1 * (i + 1));
    }
}

// More confirmed rows than the table holds: the grid stays open as it was handed back, and the
// rows keep their lists through the second confirm.
TEST(FamilyEditorTest, MemberListsSurviveTheGridShownAgain) {
    EditorBench bench;
    bench.folder.Write("set.FAM", FourFamilies::Text());
    int showing = 0;
    bench.form = [&](DialogExchange& ex) {
        GridServices services;
        services.question = [](const std::string&, const std::string&) { return false; };
        services.message = [](const std::string&, const std::string&, bool) {};
        GridModel grid(ex, services);
        grid.Start();
        if (++showing == 1) {
            grid.MoveTo(2, 1);
            grid.ButtonClick(3); // family 2 deleted
            for (int r = 4; r <= 301; ++r)
                for (int c = 1; c <= 4; ++c)
                    grid.WriteCellChecked(r, c, c == 1 ? "10" : "1");
        } else {
            for (int r = 4; r <= 301; ++r)
                for (int c = 1; c <= 4; ++c)
                    grid.WriteCellChecked(r, c, "");
        }
        grid.MoveTo(1, 1);
        grid.ButtonClick(0);
        return ex.MaskResult;
    };
    EdizioneFamiglie(bench.Context());
    EXPECT_EQ(showing, 2);
    dataset::FamiliesFile read;
    ASSERT_TRUE(ReadFamiliesFile(bench.folder.File("set.FAM"), read).ok());
    ASSERT_EQ(read.familyCount, 3);
    EXPECT_EQ(read.members, (std::vector<std::vector<int>>{{1, 5}, {3}, {4, 7}}));
}

TEST(EditorsRoundTripTest, EveryWindows1252CharacterComesBackByteForByte) {
    const std::string all = EveryCp1252Character();
    std::string header;
    for (int i = 0; i < 9; ++i)
        header += all.substr(static_cast<std::size_t>(i) * 25, 25) + "\r\n";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::function<void(const EditorContext&)> edit;
    };
    const Case cases[] = {
        {"titles typed", "set.tit", "", EditTit},
        {"titles read and confirmed", "set.tit",
         all.substr(0, 60) + "\r\n" + all.substr(60, 60) + "\r\n" + all.substr(120) + "\r\n\r\n", EditTit},
        {"survey header", "set.ril", header + "45            120           1             2             3             30            1.5\r\n",
         EdizioneRilievo},
        {"families header", "set.FAM",
         header + "3\r\n0.1\r\n0.2\r\n0.7853982\r\n-.7831816\r\n0.5235988\r\n1.5\r\n"
                  "0.3\r\n0.4\r\n0\r\n0\r\n0\r\n0\r\n0.5\r\n0.6\r\n0\r\n0\r\n0\r\n0\r\n"
                  "1\r\n0.2\r\n2\r\n1\r\n3\r\n",
         EdizioneFamiglie},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorBench bench;
        if (!c.text.empty())
            bench.folder.Write(c.file, c.text);
        bench.form = [&](DialogExchange& ex) {
            if (ex.CurrentMaskKind == 1) {
                FieldFormModel form(ex, {});
                if (c.text.empty()) // typed into the four fields
                    for (int k = 0; k < 4; ++k)
                        form.SetText(k, all.substr(static_cast<std::size_t>(k) * 60, 60));
                form.ButtonClick(0);
                EXPECT_TRUE(form.Closed());
            } else {
                GridModel grid(ex, {});
                grid.Start();
                grid.ButtonClick(0);
                EXPECT_TRUE(grid.Closed());
            }
            return ex.MaskResult;
        };
        c.edit(bench.Context());
        const std::string expected =
            c.text.empty() ? all.substr(0, 60) + "\r\n" + all.substr(60, 60) + "\r\n" + all.substr(120, 60) +
                                 "\r\n" + all.substr(180, 60) + "\r\n"
                           : c.text;
        EXPECT_EQ(bench.folder.Read(c.file), expected);
        EXPECT_TRUE(bench.messages.empty());
    }
}

TEST(FamilyEditorTest, CancelLeavesEveryFileAsItWas) {
    EditorBench bench;
    bench.folder.Write("set.FAM", FamgenFile());
    bench.folder.Write("set.tit", "a\r\nb\r\nc\r\nd\r\n");
    bench.form = [](DialogExchange& ex) {
        ex.DataBuffer[1] = "10";
        return 1;
    };
    EdizioneFamiglie(bench.Context());
    EXPECT_EQ(bench.folder.Read("set.FAM"), FamgenFile());
    EXPECT_EQ(bench.folder.Read("set.tit"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(bench.memory.TitleLines[2], "b");
}

TEST(FamilyEditorTest, ConversionsRoundTheDisplayToAThousandthOfADegree) {
    struct Case {
        double plunge, angle;
        double dip, direction;
    };
    const double d = std::atan(1.0) / 45; // one degree in radians
    for (const Case& c : {Case{45 * d, 5.5, 45, 134.873}, Case{0, 0, 90, 90}, Case{90 * d, 90 * d, 0, 0},
                          Case{-10 * d, 200 * d, 100, 250}, Case{30.00049 * d, 0, 60, 90}}) {
        const FamilyEditRow row = FamilyRowFromFile(c.plunge, c.angle, 0, 0);
        EXPECT_NEAR(row[0], c.dip, 1e-9) << c.plunge;
        EXPECT_NEAR(row[1], c.direction, 1e-9) << c.angle;
    }
    const auto back = FamilyFileValues({45, 134.873, 30, 1.5});
    EXPECT_NEAR(back[0], 45 * d, 1e-12);
    EXPECT_NEAR(back[1], (90 - 134.873) * d, 1e-12);
}

// ---- refused files and files that cannot be written ---------------------------------------------

// The survey's refused values are empty cells: Conferma with one of them still empty asks before it
// is written as 0; No keeps the form open and the file as it is, Yes writes it. A refused value the
// user typed again is written without a question.
TEST(SurveyEditorTest, RefusedCellsStillEmptyAreWrittenAsZeroOnlyAfterAYes) {
    const std::string header = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\nh9\r\n";
    const std::string refused = header + "45,5 120 1 2 3 30 1\r\n50 60 1 2 3 30 1\r\n";
    const std::string row2 = "55            60            1             2             3             30            1\r\n";
    struct Case {
        const char* name;
        std::string dip1; // the refused cell as the user leaves it
        std::vector<bool> answers;
        bool asked;
        std::string file; // afterwards
    };
    const Case cases[] = {
        {"left empty, No", "", {false}, true, refused},
        {"left empty, Yes", "", {true}, true,
         header + "0             120           1             2             3             30            1\r\n" + row2},
        {"typed again", "45.5", {}, false,
         header + "45.5          120           1             2             3             30            1\r\n" + row2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorBench bench;
        bench.folder.Write("set.ril", refused);
        bench.answers = c.answers;
        int acts = 0;
        // Row 2 changed; a form kept open is then cancelled.
        bench.form = [&](DialogExchange& ex) {
            if (++acts > 1)
                return 1;
            return EditorBench::Confirm(ex, {{c.dip1, "120", "1", "2", "3", "30", "10"},
                                             {"55", "60", "1", "2", "3", "30", "10"}});
        };
        EdizioneRilievo(bench.Context());
        EXPECT_EQ(bench.folder.Read("set.ril"), c.file);
        EXPECT_EQ(acts, c.answers.empty() || c.answers[0] ? 1 : 2);
        ASSERT_EQ(bench.messages.size(), c.asked ? 2u : 1u); // the refusal told on opening, the question
        if (c.asked) {
            EXPECT_NE(bench.messages[1].find("question"), std::string::npos);
            EXPECT_NE(bench.messages[1].find("riga 10: \"45,5\""), std::string::npos) << bench.messages[1];
        }
    }
}

// A families file off by one value (as a hand edit leaves it): the family editor tells the refusal
// with the file, the line and the reason, and leaves the file byte for byte unless the user answers
// Yes to replacing it; then the families typed are written as a new file.
TEST(FamilyEditorTest, AFileOffByOneValueIsToldAndLeftByteIdentical) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria.FAM", lines).ok());
    const auto off = [&lines](const std::function<void(std::vector<std::string>&)>& change) {
        std::vector<std::string> changed = lines;
        change(changed);
        return JoinLinesCrLf(changed);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* told; // the line and the reason, in the message
    };
    const Case cases[] = {
        {"two values on one line",
         off([](auto& l) { l[10] += " " + l[11]; l.erase(l.begin() + 11); }),
         "riga 11: \"0.2722714 3.5761796\" pi\xF9 di un valore sulla riga"},
        {"a tab between two values", off([](auto& l) { l[10] += "\t" + l[11]; l.erase(l.begin() + 11); }),
         "riga 11: \"0.2722714\t3.5761796\" pi\xF9 di un valore sulla riga"},
        {"a blank line in the list", off([](auto& l) { l.insert(l.begin() + 12, ""); }), "riga 13: riga vuota"},
        // The list whose count disagrees with the members left (24 at line 516).
        {"a value missing at the end", off([](auto& l) { l.pop_back(); }),
         "riga 516: \"24\" il numero di membri non corrisponde ai membri che seguono"},
        // The last line the cut file holds is named, not one beyond it.
        {"the file ends inside the rows", off([](auto& l) { l.resize(300); }), "riga 300: il file finisce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorBench bench;
        bench.folder.Write("set.FAM", c.text);
        bench.form = [](DialogExchange& ex) { return EditorBench::Confirm(ex, {{"45", "120", "30", "10"}}); };
        EdizioneFamiglie(bench.Context());
        EXPECT_EQ(bench.shown, 0);
        EXPECT_EQ(bench.folder.Read("set.FAM"), c.text);
        ASSERT_EQ(bench.messages.size(), 1u);
        EXPECT_NE(bench.messages[0].find(bench.folder.File("set.FAM")), std::string::npos) << bench.messages[0];
        EXPECT_NE(bench.messages[0].find(c.told), std::string::npos) << bench.messages[0];
    }

    // Yes: the form shows the families held (none after a new data set) and Conferma writes a new
    // file of the two typed, without poles or members.
    EditorBench bench;
    bench.folder.Write("set.FAM", cases[0].text);
    bench.answers = {true};
    bench.form = [](DialogExchange& ex) {
        EXPECT_EQ(ex.DataBuffer[0], "0");
        return EditorBench::Confirm(ex, {{"45", "120", "30", "10"}, {"60", "200", "35", "0"}});
    };
    EdizioneFamiglie(bench.Context());
    dataset::FamiliesFile written;
    ASSERT_TRUE(ReadFamiliesFile(bench.folder.File("set.FAM"), written).ok());
    EXPECT_EQ(written.rows.size(), 2u);
    EXPECT_EQ(written.familyCount, 2);
    EXPECT_EQ(written.members, (std::vector<std::vector<int>>{{}, {}}));
    EXPECT_NEAR(written.rows[1].familyPlunge, 30 * std::numbers::pi / 180, 1e-7); // dip 60
    EXPECT_EQ(written.rows[0].polePlunge, 0);
}

// Survey grid, family grid, face form and titles form on a full disk, each the real form's model:
// Conferma tells once that the file cannot be written and the form stays open with what was typed,
// the file byte for byte as it was; Conferma again once the disk has room writes it and closes.
TEST(EditorsOnAFullDisk, TheFormStaysOpenWithTheTypedValuesUntilTheFileIsWritten) {
    const std::string header = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    const std::string kept = "Galleria\r\nnord\r\n\r\n\r\n";
    std::string galleria;
    ASSERT_TRUE(ReadFileBytes(std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria.FAM", galleria).ok());
    struct Case {
        const char* name;
        const char* file;
        std::string stored;
        std::function<void(const EditorContext&)> edit;
        std::vector<std::string> typed;         // grid: one row's cells (row 1); field form: the fields
        std::function<void(const std::string&)> check; // the file written
    };
    const Case cases[] = {
        {"survey grid", "set.ril", header + "45 120 1 2 3 30 1.5\r\n", EdizioneRilievo,
         {"50", "200", "0", "0", "5", "35", "12"},
         [&](const std::string& file) {
             EXPECT_EQ(file, header + "50            200           0             0             5             35  "
                                      "          1.2\r\n");
         }},
        {"family grid", "set.FAM", galleria, EdizioneFamiglie, {"60", "200", "35", "0"},
         [&](const std::string& file) {
             dataset::FamiliesFile read;
             ASSERT_TRUE(dataset::ReadFamiliesText(file, "set.FAM", read).ok());
             EXPECT_EQ(read.familyCount, 3);
             EXPECT_NEAR(read.rows[0].familyPlunge, 30 * std::numbers::pi / 180, 1e-7); // dip 60
             EXPECT_NEAR(read.rows[0].friction, 35 * std::numbers::pi / 180, 1e-7);
             EXPECT_EQ(read.members[0].size(), 26u); // family 1 keeps its members
         }},
        {"face form", "set.PAR", "2.6\r\n0\r\n70\r\n120\r\n30\r\n20\r\n", EdizioneParametri,
         {"27", "80", "150", "40", "25"},
         [](const std::string& file) { EXPECT_EQ(file, "2.7\r\n0\r\n80\r\n150\r\n40\r\n25\r\n"); }},
        {"titles form", "set.tit", kept, EditTit, {"Galleria sud", "km 3,5", "", ""},
         [](const std::string& file) { EXPECT_EQ(file, "Galleria sud\r\nkm 3,5\r\n\r\n\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorBench bench;
        bench.folder.Write(c.file, c.stored);
        bool acted = false;
        const auto note = [&bench](const std::string& text, const std::string& title, bool) {
            bench.messages.push_back(title + ": " + text);
        };
        bench.ui.showForm = [&](DialogExchange& ex) {
            acted = true;
            std::optional<orvelt::testing_support::FullDisk> full;
            if (ex.CurrentMaskKind == 1) {
                FieldFormModel form(ex, {note, {}});
                for (std::size_t k = 0; k < c.typed.size(); ++k)
                    form.SetText(static_cast<int>(k), c.typed[k]);
                full.emplace();
                form.ButtonClick(0);
                EXPECT_FALSE(form.Closed());
                for (std::size_t k = 0; k < c.typed.size(); ++k)
                    EXPECT_EQ(form.Text(static_cast<int>(k)), c.typed[k]);
                EXPECT_EQ(bench.folder.Read(c.file), c.stored);
                EXPECT_EQ(bench.messages.size(), 1u);
                full->Lift();
                form.ButtonClick(0);
                EXPECT_TRUE(form.Closed());
            } else {
                GridModel grid(ex, {note, [](const std::string&, const std::string&) { return false; }, {}, {}, {}, {}, {}});
                grid.Start();
                for (std::size_t k = 0; k < c.typed.size(); ++k)
                    grid.WriteCellChecked(1, static_cast<int>(k) + 1, c.typed[k]);
                full.emplace();
                grid.ButtonClick(0);
                EXPECT_FALSE(grid.Closed());
                for (std::size_t k = 0; k < c.typed.size(); ++k)
                    EXPECT_EQ(grid.CellText(1, static_cast<int>(k) + 1), c.typed[k]);
                EXPECT_EQ(bench.folder.Read(c.file), c.stored);
                EXPECT_EQ(bench.messages.size(), 1u);
                full->Lift();
                grid.ButtonClick(0);
                EXPECT_TRUE(grid.Closed());
            }
            return true;
        };
        c.edit(bench.Context());
        EXPECT_TRUE(acted);
        ASSERT_EQ(bench.messages.size(), 1u);
        EXPECT_NE(bench.messages[0].find(bench.folder.File(c.file)), std::string::npos) << bench.messages[0];
        c.check(bench.folder.Read(c.file));
    }
}

} // namespace
} // namespace orvelt::editors
