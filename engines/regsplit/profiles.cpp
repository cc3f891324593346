#include "engines/regsplit/profiles.h"

#include "base/fixedcol.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace orvelt::regsplit {

namespace {

// A reader over the lines from `first` on; `consumed` tells how many lines a read used.
class LineCursor {
public:
    explicit LineCursor(const std::vector<std::string>& lines) : lines_(lines) {}

    bool AtEnd() const { return next_ >= lines_.size(); }
    const std::string& Peek() const { return lines_[next_]; }
    std::string TakeLine() { return lines_[next_++]; }
    std::size_t LineNumber() const { return next_ + 1; }

    // A list-directed read of `count` numbers from the next line on.
    std::optional<std::vector<double>> Record(std::size_t count) {
        if (AtEnd())
            return std::nullopt;
        ItemReader reader(
            std::vector<std::string>(lines_.begin() + static_cast<std::ptrdiff_t>(next_), lines_.end()));
        auto values = reader.ReadRecord(count);
        if (!values)
            return std::nullopt;
        next_ += reader.LineNumber() - 1;
        return values;
    }

    std::optional<std::vector<int>> Integers(std::size_t count) {
        auto values = Record(count);
        if (!values)
            return std::nullopt;
        std::vector<int> result;
        for (double v : *values) {
            // The range first: a huge or non-finite value is no integer and must not be converted.
            if (!(v >= -1e9 && v <= 1e9) || v != std::floor(v))
                return std::nullopt;
            result.push_back(static_cast<int>(v));
        }
        return result;
    }

    // `count` whole numbers in fields of five columns from the next line on, as the regions file
    // writes its nodes and families: a number of five digits fills its field and touches the one
    // before. A line that does not split into such fields is read list-directed.
    // `lines`, when given, receives the line of each value (the first line for a list-directed read).
    std::optional<std::vector<int>> Fields(std::size_t count, std::vector<std::size_t>* lines = nullptr) {
        const std::size_t start = next_;
        std::vector<int> result;
        const auto listDirected = [&] {
            next_ = start;
            if (lines)
                lines->assign(count, start + 1);
            return Integers(count);
        };
        if (lines)
            lines->clear();
        while (result.size() < count && !AtEnd()) {
            const auto row = ParseIntegerFields(lines_[next_], 5);
            if (!row || row->empty() || result.size() + row->size() > count)
                return listDirected();
            for (const long long v : *row) {
                result.push_back(static_cast<int>(v));
                if (lines)
                    lines->push_back(next_ + 1);
            }
            ++next_;
        }
        if (result.size() < count)
            return listDirected();
        return result;
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// A field of a fixed-column record: columns [from, from + width) of the line, blank when the
// line is shorter.
std::string_view Field(const std::string& line, std::size_t from, std::size_t width) {
    if (from >= line.size())
        return {};
    return std::string_view(line).substr(from, width);
}

// A whole number from a fixed-column field.
std::optional<int> IntegerField(const std::string& line, std::size_t from, std::size_t width) {
    const auto value = ParseInteger(Field(line, from, width));
    if (!value || *value < -99999 || *value > 99999)
        return std::nullopt;
    return static_cast<int>(*value);
}

// The region header record: region number I5, node count I5 by their columns, then area, BX and BY,
// each in ten columns or, when wider, written whole after a blank: read as the numbers between
// blanks after the counts, so that an area of a million square metres or more reads back. The three
// reals are only listed; a field of asterisks (a file of an older tracemap) lists as asterisks.
struct RegionHeader {
    int number = 0;
    int nodes = 0;
    double area = 0, bx = 0, by = 0;
};

std::optional<RegionHeader> ParseRegionHeader(const std::string& line) {
    const auto number = IntegerField(line, 0, 5);
    const auto nodes = IntegerField(line, 5, 5);
    if (!number || !nodes)
        return std::nullopt;
    double real[3] = {0, 0, 0};
    const std::string_view rest = line.size() > 10 ? std::string_view(line).substr(10) : std::string_view();
    std::size_t at = 0;
    for (double& value : real) {
        const std::size_t begin = rest.find_first_not_of(" \t\r", at);
        const std::size_t end = begin == std::string_view::npos ? begin : rest.find_first_of(" \t\r", begin);
        const std::string_view token =
            begin == std::string_view::npos ? std::string_view() : rest.substr(begin, end - begin);
        const auto v = ParseNumber(token);
        value = v ? *v : std::numeric_limits<double>::quiet_NaN();
        at = end;
    }
    return RegionHeader{*number, *nodes, real[0], real[1], real[2]};
}

std::string DigitsOf(const std::string& line) {
    std::string digits;
    for (char c : line)
        if (c != ' ' && c != '\r')
            digits += c;
    return digits;
}

[[noreturn]] void Malformed(Listing& listing, const std::string& path, std::size_t line,
                            MapsPlace* stoppedAt) {
    if (stoppedAt)
        *stoppedAt = {path, line};
    Stop(listing, " Errore di lettura nel file " + path + " alla riga" + I(static_cast<long long>(line), 6) +
                      " -> STOP");
}

} // namespace

void MergeRegionSides(const MaximumRegion& region, const std::vector<Vec2>& xy, std::vector<int>& kept,
                      std::vector<int>& families) {
    std::vector<int> nodes = region.nodes;
    std::vector<int> sides = region.families;
    std::reverse(nodes.begin(), nodes.end());
    std::reverse(sides.begin(), sides.end());
    kept.clear();
    families.clear();
    const std::size_t ns0 = sides.size();
    if (ns0 == 0)
        return;
    const auto point = [&](std::size_t k) -> const Vec2& {
        return xy[static_cast<std::size_t>(nodes[k % ns0] - 1)];
    };
    // Vertices first..last-1 lie on the line first -> last within what rounding to four decimals
    // moves three points of one line apart: half a step in x and y at each end and at the vertex.
    const double within = std::numbers::sqrt2 * kCoordinateStep;
    const auto onChord = [&](std::size_t first, std::size_t last) {
        const Vec2 &a = point(first), &b = point(last);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (std::size_t m = first + 1; m < last; ++m) {
            const Vec2& p = point(m);
            if (!(std::abs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) <= within * length))
                return false;
        }
        return true;
    };
    // A run of sides of one family is one side only as far as its dropped vertices lie on the
    // joined line: on a face of a few centimetres, four-decimal points leave the sides of one trace
    // a little off one line, and joining them regardless would cut corners off the region.
    const auto addRun = [&](std::size_t start, std::size_t end) {
        std::size_t anchor = start;
        kept.push_back(nodes[start % ns0]);
        families.push_back(sides[start % ns0]);
        for (std::size_t j = anchor + 2; j <= end; ++j)
            if (!onChord(anchor, j)) {
                anchor = j - 1;
                kept.push_back(nodes[anchor % ns0]);
                families.push_back(sides[anchor % ns0]);
            }
    };
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < ns0; ++k)
        if (sides[k] != sides[(k + ns0 - 1) % ns0])
            starts.push_back(k);
    if (starts.empty())
        return;
    // Two trace lines enclose no more than their rounding: such a region stays two sides.
    if (starts.size() < 3) {
        for (std::size_t k : starts) {
            kept.push_back(nodes[k]);
            families.push_back(sides[k]);
        }
        kept.push_back(kept.front());
        return;
    }
    for (std::size_t r = 0; r < starts.size(); ++r)
        addRun(starts[r], r + 1 < starts.size() ? starts[r + 1] : starts[0] + ns0);
    kept.push_back(kept.front());
    // Sides joined within rounding can still cross where the region is that thin: the
    // region keeps every node then.
    if (ContourTouchesItself(kept, xy)) {
        kept.assign(nodes.begin(), nodes.end() - 1);
        families = sides;
        kept.push_back(kept.front());
    }
}

namespace {

double Orient(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool OnSegment(const Vec2& a, const Vec2& b, const Vec2& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Segments a-b and c-d cross or touch.
bool SegmentsMeet(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) ||
           (o3 == 0 && OnSegment(c, d, a)) || (o4 == 0 && OnSegment(c, d, b));
}

} // namespace

std::vector<ContourRing> SplitAtRepeatedNodes(const std::vector<int>& nodes, const std::vector<int>& families) {
    std::vector<ContourRing> rings;
    if (nodes.size() < 2 || families.size() + 1 != nodes.size())
        return rings;
    // Open cyclic lists: side k runs from node k to node k + 1 with family k.
    std::vector<std::pair<std::vector<int>, std::vector<int>>> work{
        {std::vector<int>(nodes.begin(), nodes.end() - 1), families}};
    while (!work.empty()) {
        auto [n, f] = std::move(work.back());
        work.pop_back();
        // A side followed by the same side backwards: both traversals go.
        for (bool dropped = true; dropped && n.size() >= 3;) {
            dropped = false;
            const std::size_t m = n.size();
            for (std::size_t k = 0; k < m; ++k)
                if (n[(k + m - 1) % m] == n[(k + 1) % m]) {
                    // Node k - 1 first: drop node k and the repeat of node k - 1 after it.
                    const auto shift = static_cast<std::ptrdiff_t>((k + m - 1) % m);
                    std::rotate(n.begin(), n.begin() + shift, n.end());
                    std::rotate(f.begin(), f.begin() + shift, f.end());
                    f[0] = f[2];
                    n.erase(n.begin() + 1, n.begin() + 3);
                    f.erase(f.begin() + 1, f.begin() + 3);
                    dropped = true;
                    break;
                }
        }
        if (n.size() < 3)
            continue;
        // The first node passed again: the stretch between its two passes is one ring, the rest another.
        std::map<int, std::size_t> first;
        std::optional<std::pair<std::size_t, std::size_t>> again;
        for (std::size_t k = 0; k < n.size() && !again; ++k)
            if (const auto [at, fresh] = first.emplace(n[k], k); !fresh)
                again = std::pair{at->second, k};
        if (!again) {
            n.push_back(n.front());
            rings.push_back({std::move(n), std::move(f)});
            continue;
        }
        const auto [i, j] = *again;
        const auto from = [](const std::vector<int>& v, std::size_t a, std::size_t b) {
            return std::vector<int>(v.begin() + static_cast<std::ptrdiff_t>(a), v.begin() + static_cast<std::ptrdiff_t>(b));
        };
        std::vector<int> restN = from(n, j, n.size()), restF = from(f, j, f.size());
        restN.insert(restN.end(), n.begin(), n.begin() + static_cast<std::ptrdiff_t>(i));
        restF.insert(restF.end(), f.begin(), f.begin() + static_cast<std::ptrdiff_t>(i));
        // The ring between the two passes is taken next, the rest after it.
        work.emplace_back(std::move(restN), std::move(restF));
        work.emplace_back(from(n, i, j), from(f, i, j));
    }
    return rings;
}

std::optional<std::pair<int, int>> RingCrossesItself(const std::vector<int>& nodes, const std::vector<Vec2>& xy) {
    if (nodes.size() < 5)
        return std::nullopt;
    const std::size_t n = nodes.size() - 1; // sides; nodes closed
    const auto at = [&](std::size_t k) { return xy[static_cast<std::size_t>(nodes[k] - 1)]; };
    // A point is off a side's line by more than the rounding of four-decimal points can move it.
    const double within = std::numbers::sqrt2 * kCoordinateStep;
    const auto apart = [within](const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double o1 = Orient(a, b, c), o2 = Orient(a, b, d);
        return std::abs(o1) > within * length && std::abs(o2) > within * length && (o1 > 0) != (o2 > 0);
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // the first and the last side share node 1
            const Vec2 a = at(i), b = at(i + 1), c = at(j), d = at(j + 1);
            if (apart(a, b, c, d) && apart(c, d, a, b))
                return std::pair{static_cast<int>(i) + 1, static_cast<int>(j) + 1};
        }
    return std::nullopt;
}

std::optional<int> ContourTouchesItself(const std::vector<int>& nodes, const std::vector<Vec2>& xy) {
    if (nodes.size() < 2)
        return std::nullopt;
    const std::size_t n = nodes.size() - 1; // sides; nodes closed
    std::map<int, int> seen;
    for (std::size_t k = 0; k < n; ++k)
        if (++seen[nodes[k]] > 1)
            return nodes[k];
    const auto at = [&](std::size_t k) { return xy[static_cast<std::size_t>(nodes[k] - 1)]; };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // the first and the last side share node 1
            if (SegmentsMeet(at(i), at(i + 1), at(j), at(j + 1)))
                return nodes[i];
        }
    return std::nullopt;
}

std::vector<RegionProfile> ReadRegionProfiles(const std::string& pointsPath, const std::string& regionsPath,
                                              Listing& listing, MapsPlace* stoppedAt) {
    // Where a stop is: the file and its line, for a caller that tells it.
    const auto at = [stoppedAt](const std::string& path, std::size_t line) {
        if (stoppedAt)
            *stoppedAt = {path, line};
    };
    // Intersection points: title, family count, code line, point count, then one point a line by
    // its columns (number I5, x and y F10.4).
    std::vector<std::string> pointLines;
    if (!ReadTextLines(pointsPath, pointLines)) {
        at(pointsPath, 0);
        Stop(listing, " Non trovo il file dei punti di intersezione " + pointsPath + " -> STOP");
    }
    LineCursor points(pointLines);
    if (points.AtEnd())
        Malformed(listing, pointsPath, 1, stoppedAt);
    points.TakeLine();
    if (!points.Integers(1))
        Malformed(listing, pointsPath, points.LineNumber(), stoppedAt);
    if (points.AtEnd())
        Malformed(listing, pointsPath, points.LineNumber(), stoppedAt);
    points.TakeLine();
    const auto count = points.Integers(1);
    if (!count || (*count)[0] < 0)
        Malformed(listing, pointsPath, points.LineNumber(), stoppedAt);
    const int npt = (*count)[0];
    std::vector<Vec2> xy;
    for (int i = 0; i < npt; ++i) {
        if (points.AtEnd())
            Malformed(listing, pointsPath, points.LineNumber(), stoppedAt);
        const std::size_t lineNumber = points.LineNumber();
        const std::string line = points.TakeLine();
        const auto x = ParseNumber(Field(line, 5, 10));
        const auto y = ParseNumber(Field(line, 15, 10));
        if (!x || !y)
            Malformed(listing, pointsPath, lineNumber, stoppedAt);
        // Before any arithmetic: only what the file's fields can carry is a coordinate.
        for (double v : {*x, *y})
            if (!(v >= kPointFieldLow && v <= kPointFieldHigh)) {
                at(pointsPath, lineNumber);
                Stop(listing, " Punto" + I(i + 1, 6) + " con coordinata fuori dai limiti del file (" +
                                  F(kPointFieldLow, 10, 4) + " -" + F(kPointFieldHigh, 11, 4) +
                                  "): rifare le mappe con coordinate nei limiti -> STOP");
            }
        xy.push_back({*x, *y});
    }

    std::vector<std::string> regionLines;
    if (!ReadTextLines(regionsPath, regionLines)) {
        at(regionsPath, 0);
        Stop(listing, " Non trovo il file delle regioni massime " + regionsPath + " -> STOP");
    }
    LineCursor regions(regionLines);
    std::vector<RegionProfile> profiles;
    std::string firstCode;
    int read = 0;
    int lastNumber = 0;
    bool firstBlock = true;
    bool nextCode = false;
    while (!regions.AtEnd() && !nextCode) {
        // A block header: title, family count, code line. The passes of the first code are the
        // blocks of its code whose region numbers run on from those before; an empty pass (a map
        // piece with no region) is not the end. A block of another code, or a region number that
        // starts again, belongs to the next code.
        const std::string title = regions.TakeLine();
        const auto nfam = regions.Integers(1);
        if (!nfam)
            Malformed(listing, regionsPath, regions.LineNumber(), stoppedAt);
        if (regions.AtEnd())
            Malformed(listing, regionsPath, regions.LineNumber(), stoppedAt);
        const std::string code = DigitsOf(regions.TakeLine());
        if (firstBlock)
            firstCode = code;
        else if (code != firstCode)
            break;
        if (firstBlock) {
            listing.Line(title.substr(0, 75));
            listing.Line(" # set=" + I((*nfam)[0], 5));
            listing.Line(" mapcod= " + code);
        }
        firstBlock = false;
        while (!regions.AtEnd()) {
            const auto header = ParseRegionHeader(regions.Peek());
            if (!header)
                break;
            if (header->number <= lastNumber) {
                nextCode = true;
                break;
            }
            const std::size_t headerLine = regions.LineNumber();
            regions.TakeLine();
            const int number = header->number;
            lastNumber = number;
            const int nnodi = header->nodes;
            if (nnodi < 2) {
                at(regionsPath, headerLine);
                Stop(listing, " Regione" + I(number, 5) + " con N. nodi=" + I(nnodi, 6) + " < 2 -> STOP");
            }
            std::vector<std::size_t> nodeLines;
            const auto nodes = regions.Fields(static_cast<std::size_t>(nnodi), &nodeLines);
            if (!nodes)
                Malformed(listing, regionsPath, regions.LineNumber(), stoppedAt);
            const auto families = regions.Fields(static_cast<std::size_t>(nnodi - 1));
            if (!families)
                Malformed(listing, regionsPath, regions.LineNumber(), stoppedAt);
            ++read;
            listing.Line(" ireg=" + I(number, 5) + " #nodi=" + I(nnodi, 5) + " area, xbar, ybar=" +
                         F(header->area, 10, 3) + F(header->bx, 10, 3) + F(header->by, 10, 3));
            listing.Line(" nomi nodi:");
            listing.IntegerRows(*nodes, 5, 16);
            for (std::size_t j = 0; j < nodes->size(); ++j)
                if (const int node = (*nodes)[j]; node < 1 || node > npt) {
                    at(regionsPath, nodeLines[j]);
                    Stop(listing, " Nodo" + I(node, 6) + " della regione" + I(number, 5) + " fuori dai" +
                                      I(npt, 6) + " punti di intersezione -> STOP");
                }

            // A ring whose sides cross encloses no region: its area and shape are not the map's.
            if (const auto sides = RingCrossesItself(*nodes, xy)) {
                at(regionsPath, headerLine);
                Stop(listing, " Regione" + I(number, 5) + " con contorno che si incrocia (lati" + I(sides->first, 5) +
                                  " e" + I(sides->second, 5) + "): rifare le mappe delle tracce -> STOP");
            }

            // A contour that passes a node twice (a region pinched where traces cross) is one
            // region of several simple rings: each ring is decomposed, and the blocks of all
            // rings are the region's blocks.
            const std::vector<ContourRing> rings = SplitAtRepeatedNodes(*nodes, *families);
            const bool split = rings.size() != 1 || rings.front().nodes.size() != nodes->size();
            if (split)
                listing.Line(" Regione" + I(number, 5) + " con contorno che passa piu' volte per un nodo: divisa in" +
                             I(static_cast<long long>(rings.size()), 5) + " anelli semplici");
            // A ring that runs against the contour is a hole of the region, which the method does
            // not decompose: the region is left whole then.
            const double turn = SignedArea(*nodes, xy);
            const auto hole = std::find_if(rings.begin(), rings.end(), [&](const ContourRing& ring) {
                return SignedArea(ring.nodes, xy) * turn < 0;
            });
            if (hole != rings.end()) {
                listing.Line(" Regione" + I(number, 5) + " con contorno che tocca se stesso al nodo" +
                             I(hole->nodes.front(), 6) + ": non decomposta");
                continue;
            }
            std::vector<RegionProfile> parts;
            bool refused = false;
            for (std::size_t r = 0; r < rings.size() && !refused; ++r) {
                const ContourRing& ring = rings[r];
                MaximumRegion region{number, ring.nodes, ring.families};
                std::vector<int> kept;
                std::vector<int> merged;
                MergeRegionSides(region, xy, kept, merged);
                const int k = static_cast<int>(merged.size());
                if (split)
                    listing.Line(" Anello" + I(static_cast<long long>(r) + 1, 5) + " della regione" + I(number, 5));
                listing.Line(" Max. Reg.=" + I(read, 5) + " #vertici (npunt+1)=" + I(k + 1, 5));
                listing.IntegerRows(kept, 5, 14, " vertici:");
                listing.IntegerRows(merged, 3, 20, " set:");
                listing.Line(" #vert. #nodo M.R.    x       y");
                for (int h = 0; h < static_cast<int>(kept.size()); ++h) {
                    const Vec2& p = xy[static_cast<std::size_t>(kept[static_cast<std::size_t>(h)] - 1)];
                    listing.Line(I(h + 1, 5) + "  " + I(kept[static_cast<std::size_t>(h)], 5) + F(p.x, 12, 4) +
                                 F(p.y, 12, 4));
                }
                if (k < 3) {
                    listing.Line(" Regione" + I(number, 5) + " con" + I(k, 5) +
                                 " lati dopo l'unione: non decomposta");
                    continue;
                }
                // Only a simple polygon is decomposed: a ring whose sides meet elsewhere than at
                // their shared ends is refused, and with it the region.
                if (const auto node = ContourTouchesItself(ring.nodes, xy)) {
                    listing.Line(" Regione" + I(number, 5) + " con contorno che tocca se stesso al nodo" +
                                 I(*node, 6) + ": non decomposta");
                    refused = true;
                    continue;
                }
                RegionProfile profile;
                profile.regionNumber = number;
                for (int h = 0; h < k; ++h)
                    profile.vertices.push_back(
                        xy[static_cast<std::size_t>(kept[static_cast<std::size_t>(h)] - 1)]);
                profile.sideFamily = merged;
                profile.freeSurfaceVertex = {1};
                profile.furtherRing = !parts.empty();
                if (kept.size() < ring.nodes.size())
                    for (std::size_t h = 0; h + 1 < ring.nodes.size(); ++h)
                        profile.asRead.push_back(xy[static_cast<std::size_t>(ring.nodes[h] - 1)]);
                parts.push_back(std::move(profile));
            }
            if (refused)
                continue;
            for (RegionProfile& part : parts)
                profiles.push_back(std::move(part));
        }
    }
    listing.Line(" Scritte su IUNSCR (Scratch)" + I(static_cast<long long>(profiles.size()), 5) +
                 " gruppi di vertici delle Regioni Massime");
    return profiles;
}

} // namespace orvelt::regsplit
