#include "engines/regsplit/regsplit_run.h"

#include "base/failure_reason.h"
#include "base/fixedcol.h"
#include "base/handover.h"
#include "base/items.h"
#include "base/textfile.h"
#include "engines/regsplit/profiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvelt::regsplit {

namespace {

[[noreturn]] void InputStop(Listing& listing, const ItemReader& in) {
    Stop(listing, " Dati di input mancanti o non leggibili alla riga" +
                      I(static_cast<long long>(in.LineNumber()), 6) + " -> STOP");
}

int ReadCount(ItemReader& in, Listing& listing) {
    const auto value = in.ReadRecordInteger();
    if (!value)
        InputStop(listing, in);
    return *value;
}

} // namespace

RegionBlocks ProcessRegion(const RegionProfile& profile, const AnalysisPlanes& planes, Listing& listing,
                           const TracePlanes& traces) {
    const double degrad = std::numbers::pi / 180.0;
    Region region = RegionFromProfile(profile);
    PrepareContour(region, listing, degrad);
    DecomposeRegion(region, listing);
    RestoreContour(region, listing, degrad);
    for (int j = 1; j <= planes.nsl; ++j)
        region.sideFamily.push_back(planes.npf + j);
    for (int i = 0; i < region.NS(); ++i) {
        const int v = region.contourOrder[static_cast<std::size_t>(i)];
        listing.Line(I(v, 5) + F(region.OnMap(region.V(v)).x, 12, 5) + F(region.OnMap(region.V(v)).y, 12, 5));
    }
    AssignConcaveSides(region, listing);
    RegionBlocks blocks = BuildRegionBlocks(region, planes, listing, traces);
    blocks.regionNumber = profile.regionNumber;
    blocks.uncovered = region.uncovered;
    blocks.searchSawPieces = region.leftKnown && region.leftCount == blocks.pieces.size();
    return blocks;
}

RegionBlocks ProcessRegion(const RegionProfile& profile, const AnalysisPlanes& planes, Listing& listing) {
    const std::vector<RegionProfile> placed =
        WithCornersOnFamilyTraces(OnLocalGrid(std::vector<RegionProfile>{profile}), planes);
    RegionBlocks blocks = ProcessRegion(placed.front(), planes, listing, TracePlanes(placed, planes));
    PutOnMap(blocks, placed.front().origin, planes);
    return blocks;
}

namespace {

// The lines of a convex blocks group between its head (the blocks expected) and its closing line.
std::string GroupBody(const std::string& group) {
    const std::size_t head = group.find("\r\n");
    const std::size_t tail = group.rfind("\r\n", group.size() >= 2 ? group.size() - 3 : 0);
    if (head == std::string::npos || tail == std::string::npos || tail <= head)
        return {};
    return group.substr(head + 2, tail - head);
}

// A region of several rings: the blocks of all its rings as one region, in one group of the
// convex blocks file, and the whole-region block as the union of all of them.
RegionBlocks JoinRings(std::vector<RegionBlocks>& rings, const AnalysisPlanes& planes, Listing& listing) {
    RegionBlocks joined;
    joined.regionNumber = rings.front().regionNumber;
    std::string body;
    for (RegionBlocks& ring : rings) {
        for (auto& piece : ring.pieces)
            joined.pieces.push_back(std::move(piece));
        joined.expected += ring.expected;
        joined.formed += ring.formed;
        joined.uncovered += ring.uncovered;
        for (auto& block : ring.blocks)
            joined.blocks.push_back(std::move(block));
        body += GroupBody(ring.cvx);
    }
    AppendLine(joined.cvx, FixedI(joined.expected, 5));
    joined.cvx += body;
    AppendLine(joined.cvx, FixedI(-1000000, 10) + FixedI(joined.formed, 10) + FixedI(joined.expected, 10));
    listing.Line(" Regione" + I(joined.regionNumber, 5) + " di" + I(static_cast<long long>(rings.size()), 5) +
                 " anelli: formati " + I(joined.formed, 5) + " blocchi convessi su" + I(joined.expected, 5) +
                 " blocchi previsti");
    // Faces as the union gives them run clockwise about their outward normals.
    const std::vector<geometry::FacePolygon> faces = WholeRegionFaces(joined, planes);
    std::vector<std::vector<Vec3>> rings3;
    for (const geometry::FacePolygon& face : faces) {
        std::vector<Vec3>& ring = rings3.emplace_back();
        for (auto it = face.vertices.rbegin(); it + 1 != face.vertices.rend(); ++it)
            ring.push_back({it->x, it->y, it->z});
    }
    if (rings3.empty()) {
        listing.Line(" Blocco della regione" + I(joined.regionNumber, 5) + " non formato: nessun blocco convesso");
        return joined;
    }
    joined.wholeFormed = true;
    joined.wholeVolume = PolyhedronVolume(rings3);
    listing.Line(" Blocco della regione" + I(joined.regionNumber, 5) + " (unione dei blocchi convessi): facce=" +
                 I(static_cast<long long>(rings3.size()), 5) + " Volume blocco=" + F(joined.wholeVolume, 10, 3));
    return joined;
}

// Whether placing the corners on their traces moved a node of the region by more than a step:
// what a node's move leaves beside it is no wider than the move.
bool MovedBeyondAStep(const RegionProfile& given, const RegionProfile& placed) {
    const std::vector<Vec2>& nodes = given.asRead.empty() ? given.vertices : given.asRead;
    const std::vector<Vec2>& moved = placed.asRead.empty() ? placed.vertices : placed.asRead;
    if (nodes.size() != moved.size())
        return true;
    for (std::size_t k = 0; k < nodes.size(); ++k)
        if (std::hypot(moved[k].x - nodes[k].x, moved[k].y - nodes[k].y) > kCoordinateStep)
            return true;
    return false;
}

// What the pieces leave of the region as the file gives it (every node where it was read), when
// some part of it is wider than the search takes for rounding (two coordinate steps): its area,
// else 0. Pieces taken out after the search, and corners placed on their traces, can leave such a
// part that the search, seeing only the contour it was given and the pieces as they were, did
// not.
double AreaLeftWide(const RegionProfile& given, const std::vector<std::vector<Vec2>>& pieces) {
    const std::vector<Vec2>& nodes = given.asRead.empty() ? given.vertices : given.asRead;
    if (nodes.size() < 3)
        return 0;
    geometry::PolygonSets ops(kCoverGrid);
    geometry::Ring ring;
    for (const Vec2& v : nodes)
        ring.push_back({v.x, v.y});
    std::vector<geometry::Ring> rings;
    for (const std::vector<Vec2>& piece : pieces) {
        geometry::Ring& r = rings.emplace_back();
        for (const Vec2& v : piece)
            r.push_back({v.x, v.y});
    }
    const geometry::PolygonSet left = ops.Difference({{ring, {}}}, ops.UnionOfRings(rings));
    constexpr double kRadius = kCoordinateStep;
    for (const geometry::PolygonWithHoles& part : left)
        if (geometry::Area({part}) >= std::numbers::pi * kRadius * kRadius && ops.HoldsCircle(part, kRadius))
            return geometry::Area(left);
    return 0;
}

} // namespace

void SplitRegions(const std::vector<RegionProfile>& mapProfiles, const AnalysisPlanes& planes,
                  Listing& listing, std::string& cvx, RunSummary& summary) {
    // Every step works from one point of the map's grid, so that where the map lies on the grid
    // changes no number of it; the blocks go back to the map at the end.
    const std::vector<RegionProfile> profiles = OnLocalGrid(mapProfiles);
    const std::vector<RegionProfile> placed = WithCornersOnFamilyTraces(profiles, planes);
    const TracePlanes traces(placed, planes);
    for (std::size_t first = 0; first < placed.size();) {
        // The rings of one region follow each other.
        std::size_t end = first + 1;
        while (end < placed.size() && placed[end].furtherRing)
            ++end;
        try {
            std::vector<RegionBlocks> rings;
            int next = 1;
            for (std::size_t r = first; r < end; ++r) {
                RegionProfile ring = placed[r];
                ring.firstBlock = next;
                rings.push_back(ProcessRegion(ring, planes, listing, traces));
                next += rings.back().expected;
                // A part of the region the search did not see is told as the search tells its own.
                RegionBlocks& made = rings.back();
                if (made.uncovered <= 0 && (!made.searchSawPieces || MovedBeyondAStep(profiles[r], placed[r])))
                    if (const double left = AreaLeftWide(profiles[r], made.pieces); left > 0) {
                        made.uncovered = left;
                        listing.Line(" Area della regione senza poligoni convessi (e senza blocchi)=" +
                                     F(left, 16, 6) + " : parte non coperta dai poligoni convessi nella regione" +
                                     I(made.regionNumber, 5));
                    }
            }
            RegionBlocks blocks = rings.size() == 1 ? std::move(rings.front()) : JoinRings(rings, planes, listing);
            PutOnMap(blocks, placed[first].origin, planes);
            cvx += blocks.cvx;
            summary.regions.push_back(std::move(blocks));
        } catch (const RegionSkip&) {
            // Its group never reaches the convex blocks file; the next region goes on.
            listing.Line(" Regione" + I(placed[first].regionNumber, 5) +
                         " saltata: i suoi blocchi mancano nel file dei blocchi convessi");
            ++summary.skipped;
        }
        first = end;
    }
}

namespace {

void Run(const RunFiles& files, const RegionTables& tables, Listing& listing, std::string& cvx,
         RunSummary& summary) {
    ItemReader in = ItemReader::FromFile(files.input);
    if (!in.status().ok())
        Stop(listing, " Non trovo il file di input " + files.input + " -> STOP");
    while (true) {
        const auto title = in.ReadLine();
        if (!title)
            return;
        listing.Line(PadText(*title, 80));
        AnalysisPlanes planes;
        planes.npf = ReadCount(in, listing);
        listing.Line(" # Piani paralleli alle facce                =" + I(planes.npf, 5));
        planes.nsl = ReadCount(in, listing);
        listing.Line(" # Superf. libere (p. tracce)                 =" + I(planes.nsl, 5));
        // The region record names one vertex on the face: exactly one free surface is handled.
        if (planes.nsl != 1)
            Stop(listing, " NSL=" + I(planes.nsl, 5) + " superfici libere: ammessa solo 1 -> STOP");
        if (planes.npf < 1)
            Stop(listing, " NPF=" + I(planes.npf, 5) + " piani di discontinuita' < 1 -> STOP");
        if (planes.npf + planes.nsl > Limits::kPlanes)
            Stop(listing, " NPF+NSL=" + I(planes.npf + planes.nsl, 5) +
                              " > N. MAX AMMESSO=" + I(Limits::kPlanes, 5) + " -> STOP");
        const int nplanes = planes.npf + planes.nsl;
        for (int n = 0; n < nplanes; ++n) {
            const auto angles = in.ReadRecord(2);
            if (!angles)
                InputStop(listing, in);
            planes.zenith.push_back((*angles)[0]);
            planes.azimuth.push_back((*angles)[1]);
        }
        bool announced = false;
        while (true) {
            const auto codeLine = in.ReadLine();
            if (!codeLine)
                InputStop(listing, in);
            planes.jp.assign(static_cast<std::size_t>(nplanes), 0);
            bool wrong = false;
            for (int i = 0; i < nplanes; ++i) {
                const char c = static_cast<std::size_t>(i) < codeLine->size()
                                   ? (*codeLine)[static_cast<std::size_t>(i)]
                                   : ' ';
                const int digit = c == ' ' ? 0 : (c >= '0' && c <= '9' ? c - '0' : -1);
                planes.jp[static_cast<std::size_t>(i)] = digit;
                if (digit != 0 && digit != 1) {
                    listing.Line(" Set o sup. libera i #" + I(i + 1, 5) + " con jp(i)=" + I(digit, 5) +
                                 " diverso da 0 o 1 -> STOP ****");
                    wrong = true;
                }
            }
            if (wrong)
                throw EngineStop{};
            if (announced) {
                listing.Line();
                listing.Line(" **** Analisi con nuova BP ****");
            }
            listing.Line(" Piano #  beta (azm.)  alfa (znt.) BPcod(0/1/2/3)");
            for (int i = 0; i < nplanes; ++i)
                listing.Line("   " + I(i + 1, 5) + "    " +
                             F(planes.azimuth[static_cast<std::size_t>(i)], 9, 2) + "    " +
                             F(planes.zenith[static_cast<std::size_t>(i)], 9, 2) + "    " +
                             I(planes.jp[static_cast<std::size_t>(i)], 5));
            listing.Line(" N.B. azimut zenit delle normali ai piani");
            listing.Line();
            listing.Line(" BP piani generatori" + FormatDigits(planes.jp));

            std::vector<RegionProfile> profiles = ReadRegionProfiles(files.points, files.regions, listing);
            for (RegionProfile& profile : profiles)
                if (const auto given = tables.find(profile.regionNumber); given != tables.end())
                    profile.capacity = given->second;
            if (profiles.empty())
                Stop(listing, " Trovati" + I(0, 5) + " profili di Reg. Max. ->STOP");
            CheckSideFamilies(profiles, planes.npf, listing);
            SplitRegions(profiles, planes, listing, cvx, summary);

            const auto newbp = in.ReadRecordInteger();
            if (!newbp) {
                if (in.status().code == StatusCode::EndOfFile)
                    return;
                InputStop(listing, in);
            }
            if (*newbp != 1)
                break;
            announced = true;
        }
    }
}

} // namespace

void CheckSideFamilies(const std::vector<RegionProfile>& profiles, int npf, Listing& listing) {
    for (const RegionProfile& profile : profiles)
        for (int f : profile.sideFamily)
            if (f < 1 || f > npf)
                Stop(listing, " Famiglia" + I(f, 5) + " di un lato della regione" + I(profile.regionNumber, 5) +
                                  " fuori da 1 -" + I(npf, 5) + " -> STOP");
}

RunSummary RunRegionSplit(const RunFiles& files, const RegionTables& tables) {
    RunSummary summary;
    Listing listing;
    std::string cvx;
    try {
        Run(files, tables, listing, cvx, summary);
    } catch (const EngineStop&) {
        summary.stopped = true;
        // What the stop leaves behind, and what to do.
        int blocks = 0;
        for (const RegionBlocks& r : summary.regions)
            blocks += r.formed;
        listing.Line(" *** regsplit interrotto: regioni elaborate=" +
                     I(static_cast<long long>(summary.regions.size()), 5) + ", saltate=" + I(summary.skipped, 5) +
                     ", blocchi convessi scritti=" + I(blocks, 6));
        listing.Line(" Il file dei blocchi convessi contiene solo le regioni elaborate: correggere la causa"
                     " indicata dal messaggio sopra (dati di input o mappa delle tracce) e ripetere il calcolo"
                     " dei blocchi");
    }
    const Status listingWritten = WriteFileAtomic(files.listing, listing.Parts());
    const Status blocksWritten = WriteFileAtomic(files.blocks, cvx);
    summary.written = listingWritten.ok() && blocksWritten.ok();
    // A file that could not be written (a full disk): its reason, for the program that started it.
    LeaveFailureReason(listingWritten.ok() ? blocksWritten : listingWritten);
    return summary;
}

int RegsplitMain(const std::string& folder, const RegionTables& tables) {
    EngineFileList list;
    if (Status s = ReadEngineFileList(list, 5, folder); !s.ok()) {
        LeaveFailureReason(s); // for the program that started it
        return 0;
    }
    RunRegionSplit({list.paths[0], list.paths[1], list.paths[2], list.paths[3], list.paths[4]}, tables);
    return 0;
}

} // namespace orvelt::regsplit
