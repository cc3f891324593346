/*
 * Builds the B.FOS report lines through one MarkupWriter: title lines, the sliding-code warning
 * and notes, then for each block its summary rows and one section per outer face, with the face's
 * holes folded into it. Faces are sorted by block and holes by their enclosing face before any
 * block is written. Every figure goes through a formatter that prints the translated "non
 * definito" instead of a number that is not finite.
 */
#include "blocks/blksafe/stabilityreport.h"

#include "blocks/blksafe/facepolygons.h"
#include "blocks/geometry/vector3.h"
#include "reports/markup.h"

#include <cmath>

namespace orvelt::blksafe {

using markup::FormatFixed;
using markup::MarkupWriter;

std::string SignedNumberText(double x) {
    const std::string text = geometry::NumToText(x);
    // A negative number keeps its minus sign in the column where other numbers get a blank, so
    // signed and unsigned figures line up.
    return x < 0 ? text : " " + text;
}

namespace {

double DegreesPerRadian() {
    // 45 / atan(1) is 180 / pi, computed at run time.
    return 45.0 / std::atan(1.0);
}

double RoundHalfUpHundredths(double degrees) {
    // Rounds towards +infinity at the half: 30.125 gives floor(3013.0) / 100 = 30.13, and -0.125
    // gives floor(-12.0) / 100 = -0.12.
    return std::floor(degrees * 100.0 + 0.5) / 100.0;
}

} // namespace

double FamilyDipDegrees(const FamilyRow& row) {
    // The dip is the complement of the pole's plunge: a plunge of 60 degrees gives a dip of 30.
    return RoundHalfUpHundredths(90.0 - row.polePlunge * DegreesPerRadian());
}

double FamilyDipDirectionDegrees(const FamilyRow& row) {
    // An angle of 120 degrees gives -30 here, which the steps below bring to 330.
    double d = RoundHalfUpHundredths(90.0 - row.poleAngle * DegreesPerRadian());
    // fmod of an infinity would give NaN, so a value that is not finite is returned unchanged.
    if (!std::isfinite(d)) {
        return d;
    }
    // fmod keeps the sign, so a negative remainder is left for the first loop. The second loop
    // catches a tiny negative remainder that becomes exactly 360 once 360 is added.
    d = std::fmod(d, 360.0);
    while (d < 0.0) {
        d += 360.0;
    }
    while (d >= 360.0) {
        d -= 360.0;
    }
    return d;
}

std::vector<std::string> StabilityReportLines(const StabilityReportData& data, const Translator& Translate) {
    const std::string undefined = Translate("non definito");
    auto f2 = [&](double x) { return std::isfinite(x) ? FormatFixed(x, 2) : undefined; };
    auto f3 = [&](double x) { return std::isfinite(x) ? FormatFixed(x, 3) : undefined; };

    MarkupWriter w;
    w.Reset("2,2,2,2,2,2,12,Arial");
    w.Header("Program ORVELT 32");
    w.Footer("ORVELT");
    w.FontSize(14);
    w.Center();
    for (const std::string& title : data.titles) {
        // A title made only of blanks, or an empty one, writes no line.
        if (title.find_first_not_of(' ') != std::string::npos) {
            w.Text(title);
        }
    }
    w.EmptyLine();
    w.FontSize(16);
    w.Center();
    w.Text(Translate("DESCRIZIONE DEI BLOCCHI"));
    w.EmptyLine();
    w.FontSize(10);
    w.Center();

    // A non-negative enclosing[fi] marks face fi as a hole of that face. Holes are listed under
    // that face rather than under the block, and a face whose block number falls outside 1..NB is
    // left out.
    const std::vector<int> enclosing = EnclosingFaces(data.faces, data.tolerance);
    // Each block's faces and each face's holes, by increasing number, listed once.
    std::vector<std::vector<std::size_t>> facesOfBlock(data.blocks.size());
    std::vector<std::vector<std::size_t>> holesOfFace(data.faces.size());
    for (std::size_t fi = 0; fi < data.faces.size(); ++fi) {
        if (enclosing[fi] >= 0) {
            holesOfFace[static_cast<std::size_t>(enclosing[fi])].push_back(fi);
        } else if (data.faces[fi].block >= 1 &&
                   static_cast<std::size_t>(data.faces[fi].block) <= data.blocks.size()) {
            facesOfBlock[static_cast<std::size_t>(data.faces[fi].block) - 1].push_back(fi);
        }
    }
    if (data.sliding.invalidCode) {
        // clang-format off
        w.Text(Translate("Il codice di scivolamento non indica uno o due piani di famiglie esistenti: i blocchi sono considerati in caduta libera."));
        // clang-format on
    }
    for (const ReportNote& note : data.notes) {
        // A note with a family number gets that number appended, as in "text 3".
        w.Text(note.family > 0 ? note.text + SignedNumberText(note.family) : note.text);
    }
    // The blank line is written only when a warning or a note came before the first block.
    if (data.sliding.invalidCode || !data.notes.empty()) {
        w.EmptyLine();
    }

    for (std::size_t b = 0; b < data.blocks.size(); ++b) {
        const int block = static_cast<int>(b) + 1;
        const BlockStability& s = data.blocks[b];
        w.FontSize(14);
        w.Text(Translate("BLOCCO") + " " + SignedNumberText(block));
        w.FontSize(10);
        w.EmptyLine();
        w.FontSize(12);
        w.NewParagraph("4");
        w.Text(Translate("DATI RIASSUNTIVI DEL BLOCCO"));
        w.FontSize(10);
        w.EmptyLine();
        w.StartList();
        // Bolt forces and the factor of safety need a defined volume as well as defined forces.
        const bool forces = s.volumeDefined && s.forcesDefined;
        w.Row({Translate("Volume") + " [m\xB3]", s.volumeDefined ? f2(s.volume) : undefined});
        w.Row({Translate("Fattore di sicurezza") + " [-]",
               forces && s.factorDefined ? f2(s.factorOfSafety) : undefined});
        // The stored bolt forces are multiplied by 10 for the kN column.
        w.Row({Translate("Tiro necessario per FS=1.0") + " [kN]", forces ? f2(10.0 * s.bolt10) : undefined});
        w.Row({Translate("Tiro necessario per FS=1.3") + " [kN]", forces ? f2(10.0 * s.bolt13) : undefined});
        w.EndList();
        w.EmptyLine();
        w.FontSize(12);
        w.NewParagraph("4");
        w.Text(Translate("DESCRIZIONE GEOMETRICA DELLE FACCE"));
        w.FontSize(10);
        w.EmptyLine();

        // Faces are numbered 1, 2, ... within each block, and holes get no number of their own.
        int j = 0;
        for (const std::size_t fi : facesOfBlock[b]) { // a hole is described with the face around it
            const FacePolygon& f = data.faces[fi];
            ++j;
            // The face and its holes: the area without the holes, the vertices of every loop.
            double area = f.area;
            std::vector<const FacePolygon*> loops{&f};
            for (const std::size_t h : holesOfFace[fi]) {
                area += data.faces[h].area;
                loops.push_back(&data.faces[h]);
            }
            std::size_t rows = 0;
            for (const FacePolygon* loop : loops) {
                rows += loop->vertices.size();
            }
            // at() throws when the face's family lies outside 1..M, including family 0.
            const FamilyRow& row = data.families.at(static_cast<std::size_t>(f.family - 1));
            w.FontSize(12);
            w.NewParagraph("3");
            w.Text(Translate("Faccia") + " " + SignedNumberText(j));
            w.FontSize(10);
            w.EmptyLine();
            w.StartList();
            w.Row({Translate("Area") + " [m\xB2]", f2(area)});
            w.Row({Translate("Inclinazione") + " [\xB0]", f2(FamilyDipDegrees(row))});
            w.Row({Translate("Immersione") + " [\xB0]", f2(FamilyDipDirectionDegrees(row))});
            // A block judged by its own faces uses its own mode, and every other block uses the
            // global decision.
            w.Row({Translate("Scivolamento"), (s.ownMode ? s.mode : data.sliding).Slides(f.family) ? "SI" : "NO"});
            w.EndList();
            w.EmptyLine();
            w.FontSize(12);
            // The paragraph size grows with the vertex rows of the face and its holes: 4 rows give
            // " 3.1".
            w.NewParagraph(SignedNumberText(1.5 + 0.4 * static_cast<double>(rows)));
            w.Text(Translate("Vertici della faccia"));
            w.FontSize(10);
            w.EmptyLine();
            w.StartTable();
            w.Row({"n.", "X [m]", "Y [m]", "Z [m]"});
            for (const FacePolygon* loop : loops) {
                for (std::size_t v = 0; v < loop->vertices.size(); ++v) {
                    const Vector3& p = loop->vertices[v];
                    // Vertex numbers start at each loop's firstSlot, so the rows of a hole keep
                    // that loop's own numbering.
                    w.Row({SignedNumberText(loop->firstSlot + static_cast<double>(v)), f3(p.x), f3(p.y),
                           f3(p.z)});
                }
            }
            w.EndTable();
            w.EmptyLine();
        }
    }
    w.EndDocument();
    return w.Lines();
}

} // namespace orvelt::blksafe
