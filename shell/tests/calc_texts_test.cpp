// Every message the calculation commands compose has a record in the shipped text tables.
#include "platform/charset.h"
#include "shell/calc_commands.h"
#include "shell/view_commands.h"
#include "texts/texttable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace orvelt::shell {
namespace {

// Each calculation command is paired with the prerequisites it checks, and the message composed
// for every pair must be a key of the text table built from both shipped files; the failing text
// is streamed after the check so that a record with no table entry is named in the output.
TEST(CalcTexts, EveryPrerequisiteMessageIsInTheTextTable) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    // Every test here that searches a table calls SortTexts after its last LoadFile and before its
    // first Find.
    table.SortTexts();
    using P = Prerequisite;
    // Families checks only Name, RealMaps and PseudoRandomMaps check the same five prerequisites,
    // and Blocks adds MaximumRegions to those five.
    const std::pair<CalcCommand, std::vector<P>> commands[] = {
        {CalcCommand::Families, {P::Name}},
        {CalcCommand::RealMaps, {P::Name, P::Families, P::FaceParameters, P::FaceRefused, P::BlockPyramid}},
        {CalcCommand::PseudoRandomMaps, {P::Name, P::Families, P::FaceParameters, P::FaceRefused, P::BlockPyramid}},
        {CalcCommand::Blocks,
         {P::Name, P::Families, P::FaceParameters, P::FaceRefused, P::BlockPyramid, P::MaximumRegions}},
    };
    // The nested loops make 1 + 5 + 5 + 6 = 17 lookups, one for each command and prerequisite
    // pair.
    for (const auto& [command, needed] : commands)
        for (const P p : needed) {
            const std::string text = PrerequisiteMessage(command, p);
            EXPECT_TRUE(table.Find(text).has_value()) << text;
        }
    // One exact wording is pinned here. The MaximumRegions prerequisite of Blocks asks for the
    // trace maps to be calculated before the blocks, so the test checks which message a
    // prerequisite maps to and not only that the message exists in the table.
    EXPECT_EQ(PrerequisiteMessage(CalcCommand::Blocks, P::MaximumRegions),
              "Occorre eseguire il calcolo delle mappe delle tracce prima di poter eseguire il calcolo dei blocchi.");
}

TEST(CalcTexts, EveryViewMessageIsInTheTextTable) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    // Each view's prerequisite list holds records with a text field, and every one of those texts
    // must be a table key.
    for (const auto* list : {&FamiliesPlotPrerequisites(), &KinematicPagePrerequisites(), &BlocksViewPrerequisites(),
                             &FamiliesReportPrerequisites(), &RegionsReportPrerequisites(),
                             &StabilityReportPrerequisites()})
        for (const auto& p : *list) EXPECT_TRUE(table.Find(p.text).has_value()) << p.text;
    // Each single-message helper returns a record, and only its text is looked up here.
    EXPECT_TRUE(table.Find(NoBlockFormed().text).has_value());
    EXPECT_TRUE(table.Find(BlocksNotFinished().text).has_value());
    EXPECT_TRUE(table.Find(RegionsNotDecomposed().text).has_value());
    EXPECT_TRUE(table.Find(RegionsLeftOut().text).has_value());
    EXPECT_TRUE(table.Find(BlocksNotCalculated().text).has_value());
    // kMapsStopped and kMapsNoRegion are plain C strings, so they are passed to Find as they are.
    for (const char* reason : {kMapsStopped, kMapsNoRegion}) EXPECT_TRUE(table.Find(reason).has_value()) << reason;
    // This literal has no helper in the test and is checked for its table record directly.
    EXPECT_TRUE(table.Find("Le mappe delle tracce non sono valide: occorre eseguire di nuovo il calcolo delle mappe "
                           "delle tracce prima di poter eseguire il calcolo dei blocchi.")
                    .has_value());
}

TEST(CalcTexts, ViewMessagesHaveTheirIcons) {
    using platform::MsgIcon;
    // The families commands show their messages without an icon, the cluster report's absence as a
    // warning; the kinematic page's block-pyramid message and every blocks and regions message is critical.
    for (const auto& p : FamiliesPlotPrerequisites()) EXPECT_EQ(p.icon, MsgIcon::None) << p.text;
    // Only the last entry of the families report list is checked, and it must carry the warning
    // icon.
    EXPECT_EQ(FamiliesReportPrerequisites().back().icon, MsgIcon::Exclamation);
    const auto& kinematic = KinematicPagePrerequisites();
    // Writing the bound as i + 1 < size keeps the loop from running on an empty list, where size -
    // 1 would wrap around. For a list of four entries, indices 0 to 2 must have no icon and index
    // 3 is checked on the next line.
    for (std::size_t i = 0; i + 1 < kinematic.size(); ++i) EXPECT_EQ(kinematic[i].icon, MsgIcon::None);
    EXPECT_EQ(kinematic.back().icon, MsgIcon::Critical);
    for (const auto* list : {&BlocksViewPrerequisites(), &RegionsReportPrerequisites()})
        for (const auto& p : *list) EXPECT_EQ(p.icon, MsgIcon::Critical) << p.text;
    // A missing report file gives the message of a missing maximum-regions file.
    EXPECT_STREQ(BlocksViewPrerequisites()[5].extension, ".FOS");
    EXPECT_STREQ(BlocksViewPrerequisites()[5].text, BlocksViewPrerequisites()[4].text);
}

// The stop that ended regsplit's run: the record naming it before the line that tells the run was
// interrupted, several stop records giving the last; nothing for a run that ended normally.
TEST(RegionSplitStopScan, TakesTheStopRecordBeforeTheInterruption) {
    // This is the summary line regsplit writes when its run is interrupted. It keeps its leading
    // blank here, as every listing line does.
    const std::string interrupted =
        " *** regsplit interrotto: regioni elaborate=    0, saltate=    0, blocchi convessi scritti=     0";
    const std::string advice = " Il file dei blocchi convessi contiene solo le regioni elaborate: correggere la causa";
    struct Case {
        std::vector<std::string> listing;
        std::optional<std::string> stop;
    };
    // The first case has a read error followed by the interruption. The second has two stop
    // records, and the later one wins. The third writes its stop as "->STOP" with no blank. The
    // fourth has no stop record, so the interruption line itself is the answer. The last two cases
    // are a region left out and an empty listing, and both give nullopt.
    const Case cases[] = {
        {{" mapcod= 00000", " Errore di lettura nel file /d/B.p alla riga     6 -> STOP", interrupted, advice},
         "Errore di lettura nel file /d/B.p alla riga     6 -> STOP"},
        {{" Set o sup. libera i #    2 con jp(i)=    2 diverso da 0 o 1 -> STOP ****",
          " Set o sup. libera i #    4 con jp(i)=    3 diverso da 0 o 1 -> STOP ****", interrupted, advice},
         "Set o sup. libera i #    4 con jp(i)=    3 diverso da 0 o 1 -> STOP ****"},
        {{" Trovati    0 profili di Reg. Max. ->STOP", interrupted}, "Trovati    0 profili di Reg. Max. ->STOP"},
        {{" mapcod= 00000", interrupted}, std::string(interrupted.substr(1))},
        // A region left out goes on: no stop.
        {{" Regione    3 con contorno che tocca se stesso al nodo    12: non decomposta", " fine"}, std::nullopt},
        {{}, std::nullopt},
    };
    // The expected values show that the leading blank of the chosen record is dropped. For
    // example, " Trovati    0 profili di Reg. Max. ->STOP" becomes "Trovati    0 profili di Reg.
    // Max. ->STOP".
    for (const Case& c : cases) EXPECT_EQ(RegionSplitStop(c.listing), c.stop);
}

TEST(RegionSplitStopScan, TheBoxNamesTheStepTheReasonAndWhatToDo) {
    // BlockStepStoppedMessage builds four lines: the program name, the stop record, the advice to
    // correct the cause, and the listing path. The path goes through platform::FileNameText, so
    // the expected text calls the same function instead of holding a literal path.
    const std::string text = BlockStepStoppedMessage("regsplit", "Trovati    0 profili -> STOP", "/d/B.cvo");
    EXPECT_EQ(text, "Il calcolo dei blocchi si \xE8 fermato nel programma regsplit.\nTrovati    0 profili -> STOP\n"
                    "Correggere la causa indicata e ripetere il calcolo dei blocchi.\nListato: " +
                        platform::FileNameText("/d/B.cvo"));
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    // Only the fixed parts of the box are table keys: the opening without the program name, the
    // advice, and the "Listato" label. The program name, stop record and path differ from run to
    // run.
    for (const char* key : {"Il calcolo dei blocchi si \xE8 fermato nel programma",
                            "Correggere la causa indicata e ripetere il calcolo dei blocchi.", "Listato"})
        EXPECT_TRUE(table.Find(key).has_value()) << key;
}

// A program of the block calculation that failed: one box naming the step, what ended it (a signal
// with its name and meaning, the reason the program left, or the file it did not leave) and what to
// do about that cause; a file the command could not write before its programs likewise. Every text
// is in the text table.
TEST(BlockBoxes, NameTheStepWhatEndedItAndWhatToDo) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    const std::string head = "Il calcolo dei blocchi si \xE8 fermato nel programma blkgeom.\n";
    const std::string ended = "Il programma \xE8 stato interrotto";
    // SIGXFSZ and SIGXCPU both take this resource-limit advice.
    const std::string limit = "Togliere il limite che il sistema pone ai programmi (dimensione dei file o tempo di "
                              "calcolo), o chiedere all'amministratore del sistema di alzarlo, poi ripetere il calcolo "
                              "dei blocchi.";
    // SIGSEGV and SIGABRT both take this crash advice, while SIGKILL takes the memory advice
    // below.
    const std::string crash = "Ripetere il calcolo dei blocchi; se il programma si interrompe di nuovo, conservare i "
                              "file del gruppo di dati e segnalare il problema.";
    const std::string stopped = "Ripetere il calcolo dei blocchi; se il programma viene fermato di nuovo, chiudere "
                                "altri programmi per lasciare pi\xF9 memoria.";
    const std::string freeFolder = "Rendere scrivibile la cartella del file indicato o liberare spazio sul disco, poi "
                                   "ripetere il calcolo dei blocchi.";
    const std::string correct = "Correggere la causa indicata e ripetere il calcolo dei blocchi.";
    // An empty reason stands for a program that ended with no Status. In that case the cause is
    // only the missing expected file, followed by the general correct advice.
    const struct {
        std::optional<Status> reason;
        std::string cause;
        std::string advice;
    } cases[] = {
        {SignalEnd("/p/blkgeom", SIGXFSZ), ended + ": SIGXFSZ (il file supera la dimensione massima ammessa)", limit},
        {SignalEnd("/p/blkgeom", SIGXCPU), ended + ": SIGXCPU (il programma supera il tempo di calcolo massimo ammesso)",
         limit},
        {SignalEnd("/p/blkgeom", SIGSEGV), ended + ": SIGSEGV (errore interno del programma)", crash},
        {SignalEnd("/p/blkgeom", SIGABRT), ended + ": SIGABRT (errore interno del programma)", crash},
        {ExitStatusEnd("/p/blkgeom", 1),
         "Il programma \xE8 terminato con lo stato di uscita: " + platform::FileNameText("/p/blkgeom") +
             " (1)\nIl programma non ha prodotto il file atteso: " + platform::FileNameText("/d/B.FAC"),
         "Il programma non ha detto perch\xE9 si \xE8 fermato: ripetere il calcolo dei blocchi; se termina di nuovo "
         "con questo stato, installare di nuovo i programmi, conservare i file del gruppo di dati e segnalare il "
         "problema."},
        {SignalEnd("/p/blkgeom", SIGTERM),
         ended + ": SIGTERM (fermato dall'esterno: una persona o un altro programma ne ha chiesto la fine)",
         "Il programma non si \xE8 fermato per un suo errore: ripetere il calcolo dei blocchi e lasciarlo arrivare "
         "alla fine."},
        {SignalEnd("/p/blkgeom", SIGKILL),
         ended + ": SIGKILL (fermato da un altro programma o dal sistema, per esempio per memoria esaurita)", stopped},
        {SystemError(StatusCode::WriteError, "/d/B.FAC", ENOSPC),
         "Errore di scrittura del file: " + platform::FileNameText("/d/B.FAC") + " (spazio su disco esaurito)",
         freeFolder},
        {Status::ReaderError(StatusCode::Malformed, "/d/B.cvx", 12, "x", "non \xE8 un numero"),
         "Dato non valido nel file: " + platform::FileNameText("/d/B.cvx") + " (riga 12: \"x\" non \xE8 un numero)",
         correct},
        {std::nullopt, "Il programma non ha prodotto il file atteso: " + platform::FileNameText("/d/B.FAC"), correct},
    };
    // The exit-status case gives two cause lines: the program path with its status in parentheses,
    // then the expected file it did not produce.
    for (const auto& c : cases) {
        EXPECT_EQ(BlockProgramFailedMessage("blkgeom", c.reason, "/d/B.FAC"), head + c.cause + "\n" + c.advice);
        // For each case the test looks up the advice and the Status's own reason text when it has
        // a non-empty one. Otherwise it looks up the correct advice, so the empty-reason case
        // checks that key twice.
        for (const std::string& key : {c.advice, c.reason && !c.reason->reason.empty() ? c.reason->reason : correct})
            EXPECT_TRUE(table.Find(key).has_value()) << key;
    }
    // The texts for the two program-ending status codes must also be table keys.
    for (const StatusCode code : {StatusCode::ProgramEnded, StatusCode::ProgramFailed})
        EXPECT_TRUE(table.Find(StatusText(code)).has_value()) << StatusText(code);

    // A file written before any program runs has a heading that names the preparation of the files
    // instead of a program. The cause and the advice then follow on their own lines, as in the
    // program cases.
    const std::string prepared = "Il calcolo dei blocchi si \xE8 fermato nella preparazione dei file per i suoi programmi.";
    EXPECT_EQ(BlockFilesFailedMessage(SystemError(StatusCode::WriteError, "/d/B.cvi", EACCES)),
              prepared + "\nErrore di scrittura del file: " + platform::FileNameText("/d/B.cvi") + " (accesso negato)\n" +
                  freeFolder);
    EXPECT_TRUE(table.Find(prepared).has_value());
}

// Maps that found no region are the answer for the pyramid: information, saying what the user may
// do, never a stop; maps that stopped are a failure to mend.
// famgen left before its confirmation is no failure: information, in the text tables, saying that
// nothing was generated and that the earlier files stay.
TEST(FamiliesBoxes, LeftBeforeConfirmingIsInformation) {
    TextTable table;
    // Only texts47 is loaded here, so the families notice must be found in that file alone.
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    // Leaving before the confirmation is shown with the Information icon. Its text must say both
    // that nothing was generated and that the earlier files are unchanged.
    const CalcBox left = FamiliesNotGeneratedBox();
    EXPECT_EQ(left.icon, platform::MsgIcon::Information);
    EXPECT_TRUE(table.Find(left.text).has_value());
    for (const char* says : {"non sono state generate", "restano come erano"})
        EXPECT_NE(left.text.find(says), std::string::npos) << says;
}

TEST(BlockBoxes, MapsWithoutARegionAreInformation) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    // An empty first initializer with true as the fourth one gives the no-region box. Its icon is
    // Information and its text is exactly NoRegionMessage.
    const CalcBox none = MapsBox(MapsFailure{"", "/d/B.mr", {}, true});
    EXPECT_EQ(none.icon, platform::MsgIcon::Information);
    EXPECT_EQ(none.text, NoRegionMessage());
    EXPECT_TRUE(table.Find(none.text).has_value());
    for (const char* says : {"non si forma alcun blocco", "diverso cinematismo", "pi\xF9 tracce"})
        EXPECT_NE(none.text.find(says), std::string::npos) << says;
    // The no-region text must not contain STOP, so it cannot be mistaken for a stop record.
    EXPECT_EQ(none.text.find("STOP"), std::string::npos);
    // A maps failure with the kMapsStopped reason is Critical and quotes its stop record in the
    // text.
    const CalcBox stopped = MapsBox(MapsFailure{kMapsStopped, "/d/B.tro", "X --> STOP"});
    EXPECT_EQ(stopped.icon, platform::MsgIcon::Critical);
    EXPECT_NE(stopped.text.find("X --> STOP"), std::string::npos);
    // The information is titled as information; the failure with the warning title.
    EXPECT_EQ(BoxTitle(none.icon), "INFORMAZIONE");
    EXPECT_EQ(BoxTitle(stopped.icon), "ATTENZIONE!");
    EXPECT_TRUE(table.Find("INFORMAZIONE").has_value());
}

// What to do after regsplit's stop: the maps again for every stop on the maps' files (a value that
// is no number, a node, a point, a region, a family of a side, no region at all), else to correct
// the cause.
TEST(BlockBoxes, AStopOnTheMapsAsksForTheMapsAgain) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    const std::string maps =
        "Eseguire di nuovo il calcolo delle mappe delle tracce, poi ripetere il calcolo dei blocchi.";
    const std::string correct = "Correggere la causa indicata e ripetere il calcolo dei blocchi.";
    // Each stop record keeps its leading blank, as in the listing. Records about files under the
    // data set base /d/B, such as B.p and B.mr, and about the maps' own points, nodes, regions and
    // families ask for the maps again. B.pp, missing input and a code-line limit fall back to
    // correct the cause.
    const std::pair<const char*, const std::string*> cases[] = {
        {" Errore di lettura nel file /d/B.p alla riga    17 -> STOP", &maps},
        {" Errore di lettura nel file /d/B.mr alla riga     5 -> STOP", &maps},
        {" Non trovo il file dei punti di intersezione /d/B.p -> STOP", &maps},
        {" Non trovo il file delle regioni massime /d/B.mr -> STOP", &maps},
        {" Punto     3 con coordinata fuori dai limiti del file (-9999.9999 - 99999.9999): rifare le mappe con "
         "coordinate nei limiti -> STOP",
         &maps},
        {" Nodo 99999 della regione    1 fuori dai   237 punti di intersezione -> STOP", &maps},
        {" Regione    2 con N. nodi=     1 < 2 -> STOP", &maps},
        {" Regione    3 con contorno che si incrocia (lati    2 e    5): rifare le mappe delle tracce -> STOP", &maps},
        {" Famiglia    4 di un lato della regione    2 fuori da 1 -    3 -> STOP", &maps},
        {" Trovati    0 profili di Reg. Max. ->STOP", &maps},
        // The region-split input and the limits of a code line are no map's.
        {" Errore di lettura nel file /d/B.pp alla riga     2 -> STOP", &correct},
        {" Dati di input mancanti o non leggibili alla riga     4 -> STOP", &correct},
        {" NPF+NSL=   22 > N. MAX AMMESSO=   21 -> STOP", &correct},
    };
    for (const auto& [stop, advice] : cases) {
        // The same base "/d/B" is passed for every case, and the advice for the file names in the
        // records is judged against it.
        EXPECT_EQ(RegionSplitStopAdvice(stop, "/d/B"), *advice) << stop;
        EXPECT_TRUE(table.Find(*advice).has_value()) << *advice;
    }
}

// regsplit's line for a region left partly without blocks: the region and the area as written
// (in their columns, or whole after a blank when they fill them), only from lines that start with it.
TEST(UncoveredScan, TakesEveryRegionLineAndNothingElse) {
    // In each region line the area sits between head and tail, and the region number follows tail.
    const std::string head = " Area della regione senza poligoni convessi (e senza blocchi)=";
    const std::string tail = " : nessun altro punto interno forma un poligono nella regione";
    // The cases are: an ordinary line; a line with an "x" before the head, which is ignored; an
    // area that fills its column; a line naming no region; an area overflowed to stars; numbers
    // wider than their columns, written after a blank; and a second wording ending in region 9.
    const std::vector<std::string> listing{
        " Lunghezza lato  minimo poligono=     1.00000",
        head + "        0.270000" + tail + "    3",
        " Area poligono concavo (Unione)=     10.0000",
        "x" + head + "        9.000000" + tail + "    4", // not at the start of its line
        head + "  1234567.500000" + tail + "   12",
        head + "    0.012000 : nessun altro punto interno forma un poligono", // no region named
        head + "****************" + tail + "  700",
        head + " 12345678.500000" + tail + " 12345",
        head + " 123456789.500000" + tail + " 123456",
        head + "        0.001172 : parte non coperta dai poligoni convessi nella regione    9",
        "",
    };
    const auto found = UncoveredRegions(listing);
    // Results come in listing order. A line that names no region gives region 0. The area is kept
    // as the written text, so "****************" comes through unchanged.
    const std::vector<std::pair<int, std::string>> expected{
        {3, "0.270000"},  {12, "1234567.500000"},    {0, "0.012000"},
        {700, "****************"}, {12345, "12345678.500000"}, {123456, "123456789.500000"},
        {9, "0.001172"}};
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].region, expected[i].first) << i;
        EXPECT_EQ(found[i].area, expected[i].second) << i;
    }
    // A listing with no region line gives an empty result.
    EXPECT_TRUE(UncoveredRegions({" Area poligono concavo (Unione)=     10.0000", ""}).empty());
}

TEST(UncoveredScan, MessageNamesEachRegionAndCountsThoseBeyondTen) {
    std::vector<UncoveredRegion> regions;
    // Thirteen regions numbered 1 to 13, each with an area such as "3.500000".
    for (int k = 1; k <= 13; ++k) regions.push_back({k, std::to_string(k) + ".500000"});
    const std::string text = UncoveredAreaMessage(regions, "/dati/prova.cvo");
    for (int k = 1; k <= 10; ++k)
        EXPECT_NE(text.find("Regione " + std::to_string(k) + ": area senza blocchi " + std::to_string(k) +
                            ".500000 m\xB2\n"),
                  std::string::npos)
            << k;
    // Only ten regions are named, so region 11 is absent and the count line reports 13 - 10 = 3.
    EXPECT_EQ(text.find("Regione 11:"), std::string::npos);
    EXPECT_NE(text.find("Altre regioni con area senza blocchi: 3\n"), std::string::npos);
    // The listing path comes last, after the closing advice and the "Listato:" label.
    EXPECT_NE(text.find("ripetere il calcolo dei blocchi. Listato: " + platform::FileNameText("/dati/prova.cvo")),
              std::string::npos)
        << text;
    // A line that names no region gives its area alone.
    EXPECT_NE(UncoveredAreaMessage({{0, "0.012000"}}, "/dati/prova.cvo").find(":\narea senza blocchi 0.012000"),
              std::string::npos);
}

// The regions regsplit left out: each with the table named by the overflow before it, only from
// the lines that tell a region left out.
TEST(SkippedScan, TakesEachRegionWithTheTableItOverflowed) {
    // Each overflow line comes before the region it caused to be skipped. The explanation line is
    // ignored. Region 5 was not decomposed rather than skipped. The line starting with "x" is
    // ignored. Region 12 follows region 700 with no new overflow line.
    const std::vector<std::string> listing{
        " SUPERATO N. MAX POLIGONI CONVESSI=     2 -> REGIONE SALTATA",
        " regsplit: la regione supera una tabella del programma; le altre regioni proseguono. Per calcolarla dividere "
        "la parete o ridurre le tracce della mappa",
        " Regione    4 saltata: i suoi blocchi mancano nel file dei blocchi convessi",
        " Regione    5 con contorno che tocca se stesso al nodo    17: non decomposta",
        "x Regione    6 saltata: i suoi blocchi mancano nel file dei blocchi convessi",
        " SUPERATO N. MAX PUNTI ESPLORATIVI=   200 -> REGIONE SALTATA",
        " Regione  700 saltata: i suoi blocchi mancano nel file dei blocchi convessi",
        " Regione   12 saltata: i suoi blocchi mancano nel file dei blocchi convessi",
        "",
    };
    const auto found = SkippedRegions(listing);
    // The table text is the overflow line without its leading blank and without " -> REGIONE
    // SALTATA". Region 12 gets an empty table, which shows that an overflow line applies only to
    // the next skipped region and is not carried on.
    const std::vector<std::pair<int, std::string>> expected{{4, "SUPERATO N. MAX POLIGONI CONVESSI=     2"},
                                                            {700, "SUPERATO N. MAX PUNTI ESPLORATIVI=   200"},
                                                            {12, ""}};
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].region, expected[i].first) << i;
        EXPECT_EQ(found[i].table, expected[i].second) << i;
    }
    EXPECT_TRUE(
        SkippedRegions({" Regione    5 con contorno che tocca se stesso al nodo    17: non decomposta"}).empty());
    // A number wider than its five columns is written whole after a blank.
    const auto wide = SkippedRegions({" Regione 123456 saltata: i suoi blocchi mancano nel file dei blocchi convessi"});
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].region, 123456);
}

TEST(SkippedScan, MessageNamesEachRegionAndIsInTheTextTable) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    const char* const keys[] = {
        "Il calcolo dei blocchi ha lasciato fuori queste regioni della mappa, perch\xE9 superano una tabella del "
        "programma:",
        "Altre regioni lasciate fuori:",
        "Queste regioni non hanno blocchi: mancano nei volumi e nel calcolo della stabilit\xE0. Per calcolarle "
        "dividere il fronte in parti pi\xF9 piccole o ridurre le tracce della mappa, poi ripetere il calcolo delle "
        "mappe e dei blocchi. Listato:",
        "Il file dei blocchi convessi \xE8 vuoto: la sua scrittura \xE8 stata interrotta prima della fine",
        "Ripetere il calcolo dei blocchi; se il file resta vuoto, liberare spazio sul disco.",
        "Il calcolo dei blocchi non \xE8 stato eseguito: correggere il file indicato e ripetere il calcolo. I blocchi "
        "precedenti restano come erano.",
    };
    for (const char* key : keys) EXPECT_TRUE(table.Find(key).has_value()) << key;
    std::vector<SkippedRegion> regions;
    // There are twelve regions, and region 2 has an empty table text.
    for (int k = 1; k <= 12; ++k) regions.push_back({k, k == 2 ? "" : "SUPERATO N. MAX VERTICI DEL BLOCCO=   900"});
    const std::string text = SkippedRegionsMessage(regions, "/dati/prova.cvo");
    // Calling rfind with position 0 tests for a prefix. The message must start with the heading,
    // then "Regione 1" with its table in parentheses, then "Regione 2" with no parentheses because
    // its table is empty.
    EXPECT_EQ(
        text.rfind(std::string(keys[0]) + "\nRegione 1 (SUPERATO N. MAX VERTICI DEL BLOCCO=   900)\nRegione 2\n", 0),
        0u)
        << text;
    EXPECT_NE(text.find("Regione 10 ("), std::string::npos);
    EXPECT_EQ(text.find("Regione 11"), std::string::npos);
    // Ten regions are named, so the count line says 12 - 10 = 2. The closing text and the listing
    // path follow it.
    EXPECT_NE(text.find("\n" + std::string(keys[1]) + " 2\n" + keys[2] + " " +
                        platform::FileNameText("/dati/prova.cvo")),
              std::string::npos)
        << text;
}

// regsplit's line for a region it did not decompose because its contour touches itself: the
// region's number (in its five columns, or whole after a blank when it fills them or is wider),
// only from such lines.
TEST(UndecomposedScan, TakesTheRegionsNotDecomposedAndNothingElse) {
    // Only region 3, the 12345 region, 23456 and 1234567 are taken. The line with two sides after
    // the union also ends in non decomposta but is excluded. So are the contour split into rings
    // and the line starting with "x". A number that fills its five columns may follow "Regione"
    // with no blank, and trailing blanks are allowed.
    const std::vector<std::string> listing{
        " Regione    3 con contorno che tocca se stesso al nodo    17: non decomposta",
        " Regione    4 con    2 lati dopo l'unione: non decomposta",
        " Regione    5 con contorno che passa piu' volte per un nodo: divisa in    2 anelli semplici",
        "x Regione    6 con contorno che tocca se stesso al nodo    17: non decomposta",
        " Regione12345 con contorno che tocca se stesso al nodo 99999: non decomposta  ",
        " Regione 23456 con contorno che tocca se stesso al nodo 123456: non decomposta",
        " Regione 1234567 con contorno che tocca se stesso al nodo     8: non decomposta",
        "",
    };
    // The region numbers are returned in listing order.
    EXPECT_EQ(UndecomposedRegions(listing), (std::vector<int>{3, 12345, 23456, 1234567}));
}

TEST(UndecomposedScan, MessageNamesEachRegionAndIsInTheTextTable) {
    TextTable table;
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts01.txt");
    table.LoadFile(std::string(ORVELT_BIN_DIR) + "/texts47.txt");
    table.SortTexts();
    for (const char* key :
         {"Il calcolo dei blocchi non ha scomposto queste regioni della mappa, perch\xE9 il loro contorno tocca se "
          "stesso in un nodo:",
          "Altre regioni non scomposte:",
          "Queste regioni non hanno blocchi: mancano nei volumi e nel calcolo della stabilit\xE0. Controllare nel "
          "listato del calcolo dei blocchi il nodo indicato per ogni regione, correggere la mappa delle tracce e "
          "ripetere il calcolo delle mappe e dei blocchi. Listato:"})
        EXPECT_TRUE(table.Find(key).has_value()) << key;
    std::vector<int> regions;
    for (int k = 1; k <= 12; ++k) regions.push_back(k);
    // Twelve regions give ten named lines and "Altre regioni non scomposte: 2", followed by the
    // listing path.
    const std::string text = UndecomposedRegionsMessage(regions, "/dati/prova.cvo");
    EXPECT_NE(text.find("un nodo:\nRegione 1\nRegione 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Regione 10\n"), std::string::npos);
    EXPECT_EQ(text.find("Regione 11\n"), std::string::npos);
    EXPECT_NE(text.find("Altre regioni non scomposte: 2\n"), std::string::npos);
    EXPECT_NE(text.find("Listato: " + platform::FileNameText("/dati/prova.cvo")), std::string::npos);
    // Not the answer for a mechanism that forms no block.
    EXPECT_EQ(text.find("cinematismo"), std::string::npos);
}

} // namespace
} // namespace orvelt::shell
