#include "famgen/cluster_analysis.h"

#include "base/numbers.h"
#include "famgen/famgen_forms.h"
#include "platform/dialogs.h"
#include "texts/translate.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvelt::famgen {

namespace {

// A number as decimal text with the blank reserved for its sign (" 12").
std::string SignedText(long long n) {
    return n < 0 ? FormatInteger(n) : " " + FormatInteger(n);
}

[[noreturn]] void FileFailure(const Status& status) {
    platform::FatalError(StatusMessage(status), platform::WarningTitle());
}

// Marks every member of every cluster with its cluster's colour.
void DrawLevel(WorkForm& screen, const std::vector<Pole>& poles, const Level& level) {
    for (std::size_t c = 0; c < level.size(); ++c)
        for (int pole : level[c])
            screen.PoleMark(poles[static_cast<std::size_t>(pole - 1)], 0.01, 15,
                            NumberColourEntry(static_cast<int>(c + 1)));
}

// Builds the hierarchy and its level files; false when the user left the screen meanwhile.
bool BuildHierarchy(const FamgenTables& tables, const std::string& programFolder, WorkForm& screen,
                    Linkage linkage) {
    LabelForm curlevel("curlevel", 1);
    const Status status =
        BuildClusterHierarchy(tables.poles, linkage, [&](const Level& level, std::optional<int> mergedSlot) {
            if (mergedSlot) {
                const Cluster& merged = level[static_cast<std::size_t>(*mergedSlot - 1)];
                for (int pole : merged)
                    screen.PoleMark(tables.poles[static_cast<std::size_t>(pole - 1)], 0.01, 15,
                                    NumberColourEntry(*mergedSlot));
                PumpMessages();
                if (screen.Left())
                    return Status::Error(StatusCode::ReadError, {}); // stops the build; not told
                curlevel.SetLabel(0, "n. cluster: " + SignedText(static_cast<long long>(level.size())));
            }
            if (Status written = WriteLevelFile(programFolder, level); !written)
                return written;
            if (!mergedSlot)
                curlevel.Show();
            return Status::Success();
        });
    if (screen.Left())
        return false;
    if (!status)
        FileFailure(status);
    return true;
}

// A reply with a decimal comma is told to use a point before the box comes back.
void TellDecimalPoint(const std::optional<std::string>& reply, const std::string& title) {
    if (reply && ReplyHasDecimalComma(*reply))
        platform::MessageBox(
            Translate("Nei campi numerici il separatore decimale \xE8 il punto: scrivere per esempio 1.5 e non 1,5."),
            title, platform::MsgIcon::Exclamation);
}

// The level input box, until an accepted reply; nullopt when cancelled (the user leaves). A refused
// reply is told before the box comes back: what was typed (nothing for an empty box) and that a
// level is a whole number of clusters from 1 to the number of poles.
std::optional<int> AskLevel(const FamgenTables& tables, const std::string& programFolder) {
    const int poleCount = static_cast<int>(tables.poles.size());
    for (;;) {
        const auto reply = AskNumberBox(
            Translate("Numero di cluster di partenza per la ricerca del livello ottimale di aggregazione:"),
            Translate("LIVELLO DI AGGREGAZIONE"));
        if (!reply)
            return std::nullopt;
        if (auto level = AcceptLevelReply(*reply, programFolder, poleCount))
            return *level;
        const std::string typed(TrimBlanks(*reply));
        std::string told = typed.empty() ? std::string() : Translate("Valore non accettato") + ": \"" + typed + "\"\n";
        told += Translate("Il numero di cluster di partenza deve essere un numero intero da 1 al numero dei poli:") +
                " " + FormatInteger(poleCount) + ".";
        platform::MessageBox(told, Translate("LIVELLO DI AGGREGAZIONE"), platform::MsgIcon::Exclamation);
    }
}

double AskMaxAngle() {
    for (;;) {
        const auto reply = AskNumberBox(
            Translate("Distanza angolare massima (dal centro del cluster) entro la quale i poli possono "
                      "appartenere al cluster:"),
            Translate("CLUSTERING NON GERARCHICO"));
        if (auto degrees = AcceptMaxAngleReply(reply.value_or("")))
            return MaxAngleRadians(*degrees);
        TellDecimalPoint(reply, Translate("CLUSTERING NON GERARCHICO"));
    }
}

// Mean marker: a black circle of radius 0.02 outlined in the family's colour, a full one of 0.01.
void MeanMarker(WorkForm& screen, int family, const Pole& mean) {
    const int entry = NumberColourEntry(family);
    screen.PoleMark(mean, 0.02, entry, 0);
    screen.PoleMark(mean, 0.01, entry, entry);
}

// Asks the maximum angle and refines the families within it, until a refinement leaves no family
// without poles: such a family has no measured orientation, friction or cohesion. Each refusal
// names the families left without poles; then `redraw` shows the choice again and the angle is
// asked anew (0 keeps the chosen clusters as they are, so an answer always exists).
Families RefineWithinAskedAngle(WorkForm& screen, const std::vector<Pole>& poles, const Level& level,
                                const std::vector<int>& ranking, int k, const std::vector<Pole>& means,
                                const RefinementObserver& observer, const std::function<void()>& redraw) {
    for (;;) {
        const double maxAngle = AskMaxAngle();
        // The first mean markers go before the passes draw theirs.
        for (const Pole& mean : means)
            screen.PoleMark(mean, 0.02, 0, 0);
        Families families = RefineFamilies(poles, level, ranking, k, means, maxAngle, observer);
        PumpMessages();
        const std::vector<int> empty = FamiliesWithoutPoles(families);
        if (empty.empty())
            return families;
        std::string list;
        for (int f : empty)
            list += (list.empty() ? " " : ", ") + FormatInteger(f);
        platform::MessageBox(
            Translate("La distanza angolare massima lascia senza poli le famiglie seguenti:") + list + "\n" +
                Translate("Una famiglia senza poli non ha giacitura, attrito e coesione misurati e non pu\xF2 "
                          "essere scritta. Indicare una distanza angolare maggiore (0 conserva i cluster scelti)."),
            Translate("CLUSTERING NON GERARCHICO"), platform::MsgIcon::Exclamation);
        redraw();
    }
}

} // namespace

bool RunClusterAnalysis(FamgenTables& tables, const std::string& programFolder, WorkForm& screen) {
    const std::vector<Pole>& poles = tables.poles;
    const int poleCount = static_cast<int>(poles.size());
    screen.SetUp();
    screen.ProjectionCircle();
    for (const Pole& pole : poles)
        screen.PoleMark(pole, 0.01, 15, -1);
    PumpMessages();

    const std::optional<Linkage> linkage = screen.Left() ? std::nullopt : AskLinkage();
    if (!linkage || !BuildHierarchy(tables, programFolder, screen, *linkage))
        return false;

    for (;;) {
        const std::optional<int> asked = screen.Left() ? std::nullopt : AskLevel(tables, programFolder);
        if (!asked)
            return false;
        int n = *asked;
        // Level browser.
        screen.Clear();
        screen.ProjectionCircle();
        Level level;
        {
            LabelForm curlevel("curlevel", 1);
            curlevel.Show();
            for (;;) {
                curlevel.SetLabel(0, Translate("n. cluster") + ": " + SignedText(n));
                if (Status status = ReadLevelFile(programFolder, n, poleCount, level); !status)
                    FileFailure(status);
                DrawLevel(screen, poles, level);
                PumpMessages();
                const Arrow arrow = screen.Left() ? Arrow::Leave : AskArrow();
                if (arrow == Arrow::Leave)
                    return false;
                if (arrow == Arrow::Ok)
                    break;
                n = arrow == Arrow::Reduce ? std::max(n - 1, 1) : std::min(n + 1, poleCount);
            }
        }
        auto numbers = std::make_unique<LabelForm>("NumeriCluster", 2);
        numbers->SetLabel(0, Translate("n. cluster:"));
        numbers->SetLabel(1, Translate("n. poli:"));
        numbers->Show();
        const std::vector<int> ranking = RankClusters(level);
        for (const Pole& pole : poles)
            screen.PoleMark(pole, 0.01, 15, 15);

        // Significant clusters.
        const int levelCount = static_cast<int>(level.size());
        int k = levelCount;
        // The clusters kept in the colours of their ranks, the others grey.
        const auto drawChoice = [&] {
            for (int r = 1; r <= levelCount; ++r)
                for (int pole : level[static_cast<std::size_t>(ranking[static_cast<std::size_t>(r - 1)] - 1)])
                    screen.PoleMark(poles[static_cast<std::size_t>(pole - 1)], 0.01, r <= k ? 15 : 8,
                                    r <= k ? NumberColourEntry(r) : 0);
        };
        for (;;) {
            numbers->SetLabel(0, Translate("n. cluster") + ": " + SignedText(k));
            numbers->SetLabel(
                1, Translate("n. min. poli") + ": " +
                       SignedText(static_cast<long long>(
                           level[static_cast<std::size_t>(ranking[static_cast<std::size_t>(k - 1)] - 1)]
                               .size())));
            drawChoice();
            PumpMessages();
            const Arrow arrow = screen.Left() ? Arrow::Leave : AskArrow();
            if (arrow == Arrow::Leave)
                return false;
            if (arrow == Arrow::Ok)
                break;
            k = arrow == Arrow::Reduce ? std::max(k - 1, 1) : std::min(k + 1, levelCount);
        }

        const std::vector<Pole> means = FirstMeans(poles, level, ranking, k);
        for (int i = 0; i < k; ++i)
            MeanMarker(screen, i + 1, means[static_cast<std::size_t>(i)]);
        PumpMessages();

        RefinementObserver observer;
        observer.unassigned = [&](int pole) {
            screen.PoleMark(poles[static_cast<std::size_t>(pole - 1)], 0.01, 15, 0);
        };
        observer.member = [&](int family, int pole) {
            screen.PoleMark(poles[static_cast<std::size_t>(pole - 1)], 0.01, 15, NumberColourEntry(family));
        };
        observer.mean = [&](int family, const Pole& mean) { MeanMarker(screen, family, mean); };
        Families families = RefineWithinAskedAngle(screen, poles, level, ranking, k, means, observer, [&] {
            // The choice as it stood before the angle was asked.
            screen.Clear();
            screen.ProjectionCircle();
            drawChoice();
            for (int i = 0; i < k; ++i)
                MeanMarker(screen, i + 1, means[static_cast<std::size_t>(i)]);
            PumpMessages();
        });

        numbers.reset();
        const Confirmation answer = screen.Left() ? Confirmation::Leave : AskConfirm();
        if (answer == Confirmation::Leave)
            return false;
        if (answer == Confirmation::Confirm) {
            tables.families = std::move(families);
            return true;
        }
    }
}

} // namespace orvelt::famgen
