#include "engines/regsplit/profiles.h"

#include "base/fixedcol.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"

#include <algorithm>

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
            if (v != static_cast<double>(static_cast<long long>(v)) || v < -1e9 || v > 1e9)
                return std::nullopt;
            result.push_back(static_cast<int>(v));
        }
        return result;
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// A region header starts with an integer; a block title with text.
bool IsRegionHeader(const std::string& line) {
    const std::string_view trimmed = TrimLeftBlanks(line);
    const std::size_t end = trimmed.find_first_of(" ,");
    const std::string_view first = trimmed.substr(0, end);
    return !first.empty() && ParseInteger(first).has_value();
}

std::string DigitsOf(const std::string& line) {
    std::string digits;
    for (char c : line)
        if (c != ' ' && c != '\r')
            digits += c;
    return digits;
}

[[noreturn]] void Malformed(Listing& listing, const std::string& path, std::size_t line) {
    Stop(listing, " Errore di lettura nel file " + path + " alla riga" + I(static_cast<long long>(line), 6) +
                      " -> STOP");
}

} // namespace

void MergeRegionSides(const MaximumRegion& region, std::vector<int>& kept, std::vector<int>& families) {
    std::vector<int> nodes = region.nodes;
    std::vector<int> sides = region.families;
    std::reverse(nodes.begin(), nodes.end());
    std::reverse(sides.begin(), sides.end());
    kept.clear();
    families.clear();
    const std::size_t ns0 = sides.size();
    if (ns0 == 0)
        return;
    if (sides[0] != sides[ns0 - 1]) {
        kept.push_back(nodes[0]);
        families.push_back(sides[0]);
    }
    for (std::size_t k = 1; k < ns0; ++k)
        if (sides[k] != sides[k - 1]) {
            kept.push_back(nodes[k]);
            families.push_back(sides[k]);
        }
    if (!kept.empty())
        kept.push_back(kept.front());
}

std::vector<RegionProfile> ReadRegionProfiles(const std::string& pointsPath, const std::string& regionsPath,
                                              Listing& listing) {
    // Intersection points: title, family count, code line, point count, then the points.
    std::vector<std::string> pointLines;
    if (!ReadTextLines(pointsPath, pointLines))
        Stop(listing, " Non trovo il file dei punti di intersezione " + pointsPath + " -> STOP");
    LineCursor points(pointLines);
    if (points.AtEnd())
        Malformed(listing, pointsPath, 1);
    points.TakeLine();
    if (!points.Integers(1))
        Malformed(listing, pointsPath, points.LineNumber());
    if (points.AtEnd())
        Malformed(listing, pointsPath, points.LineNumber());
    points.TakeLine();
    const auto count = points.Integers(1);
    if (!count || (*count)[0] < 0)
        Malformed(listing, pointsPath, points.LineNumber());
    const int npt = (*count)[0];
    if (npt > Limits::kPoints)
        Stop(listing, " Punti di intersezione=" + I(npt, 6) + " > N. MAX AMMESSO=" + I(Limits::kPoints, 6) +
                          " -> STOP");
    std::vector<Vec2> xy;
    if (npt > 0) {
        const auto values = points.Record(static_cast<std::size_t>(npt) * 3);
        if (!values)
            Malformed(listing, pointsPath, points.LineNumber());
        for (int i = 0; i < npt; ++i)
            xy.push_back({(*values)[static_cast<std::size_t>(3 * i + 1)],
                          (*values)[static_cast<std::size_t>(3 * i + 2)]});
    }

    std::vector<std::string> regionLines;
    if (!ReadTextLines(regionsPath, regionLines))
        Stop(listing, " Non trovo il file delle regioni massime " + regionsPath + " -> STOP");
    LineCursor regions(regionLines);
    std::vector<RegionProfile> profiles;
    std::string firstCode;
    int read = 0;
    bool firstBlock = true;
    while (!regions.AtEnd()) {
        // A block header: title, family count, code line. The regions of the first code end at
        // its empty closing block or at a block of another code.
        const std::string title = regions.TakeLine();
        const auto nfam = regions.Integers(1);
        if (!nfam)
            Malformed(listing, regionsPath, regions.LineNumber());
        if (regions.AtEnd())
            Malformed(listing, regionsPath, regions.LineNumber());
        const std::string code = DigitsOf(regions.TakeLine());
        if (firstBlock)
            firstCode = code;
        else if (code != firstCode)
            break;
        listing.Line(title.substr(0, 75));
        listing.Line(" # set=" + I((*nfam)[0], 5));
        listing.Line(" mapcod= " + code);
        firstBlock = false;
        int inBlock = 0;
        while (!regions.AtEnd() && IsRegionHeader(regions.Peek())) {
            const std::size_t headerLine = regions.LineNumber();
            const auto header = regions.Record(5);
            if (!header)
                Malformed(listing, regionsPath, headerLine);
            const int number = static_cast<int>((*header)[0]);
            const double nnodiValue = (*header)[1];
            if (nnodiValue != static_cast<double>(static_cast<int>(nnodiValue)) || nnodiValue < 2 ||
                nnodiValue > Limits::kRegionNodes)
                Stop(listing, " Regione" + I(number, 5) + " con N. nodi=" + FormatF(nnodiValue, 12, 1) +
                                  " fuori da 2 -" + I(Limits::kRegionNodes, 5) + " -> STOP");
            const int nnodi = static_cast<int>(nnodiValue);
            const auto nodes = regions.Integers(static_cast<std::size_t>(nnodi));
            if (!nodes)
                Malformed(listing, regionsPath, regions.LineNumber());
            const auto families = regions.Integers(static_cast<std::size_t>(nnodi - 1));
            if (!families)
                Malformed(listing, regionsPath, regions.LineNumber());
            ++inBlock;
            if (read >= Limits::kRegions) {
                listing.Line(" Regione" + I(number, 5) + " oltre il N. MAX di" + I(Limits::kRegions, 5) +
                             " regioni: non letta");
                continue;
            }
            ++read;
            listing.Line(" ireg=" + I(number, 5) + " #nodi=" + I(nnodi, 5) + " area, xbar, ybar=" +
                         F((*header)[2], 10, 3) + F((*header)[3], 10, 3) + F((*header)[4], 10, 3));
            listing.Line(" nomi nodi:");
            listing.IntegerRows(*nodes, 5, 16);
            for (int node : *nodes)
                if (node < 1 || node > npt)
                    Stop(listing, " Nodo" + I(node, 6) + " della regione" + I(number, 5) + " fuori dai" +
                                      I(npt, 6) + " punti di intersezione -> STOP");

            MaximumRegion region{number, *nodes, *families};
            std::vector<int> kept;
            std::vector<int> merged;
            MergeRegionSides(region, kept, merged);
            const int k = static_cast<int>(merged.size());
            listing.Line(" Max. Reg.=" + I(read, 5) + " #vertici (npunt+1)=" + I(k + 1, 5));
            listing.IntegerRows(kept, 5, 14, " vertici:");
            listing.IntegerRows(merged, 3, 20, " set:");
            listing.Line(" #vert. #nodo M.R.    x       y");
            for (int h = 0; h < static_cast<int>(kept.size()); ++h) {
                const Vec2& p = xy[static_cast<std::size_t>(kept[static_cast<std::size_t>(h)] - 1)];
                listing.Line(I(h + 1, 5) + "  " + I(kept[static_cast<std::size_t>(h)], 5) + F(p.x, 12, 4) +
                             F(p.y, 12, 4));
            }
            if (k > Limits::kSides)
                Stop(listing, " Regione" + I(number, 5) + " con" + I(k, 5) +
                                  " lati > N. MAX AMMESSO=" + I(Limits::kSides, 5) + " -> STOP");
            if (k < 3) {
                listing.Line(" Regione" + I(number, 5) + " con" + I(k, 5) +
                             " lati dopo l'unione: non decomposta");
                continue;
            }
            RegionProfile profile;
            profile.regionNumber = number;
            for (int h = 0; h < k; ++h)
                profile.vertices.push_back(
                    xy[static_cast<std::size_t>(kept[static_cast<std::size_t>(h)] - 1)]);
            profile.sideFamily = merged;
            profile.freeSurfaceVertex = {1};
            profiles.push_back(std::move(profile));
        }
        if (inBlock == 0)
            break;
    }
    listing.Line(" Scritte su IUNSCR (Scratch)" + I(static_cast<long long>(profiles.size()), 5) +
                 " gruppi di vertici delle Regioni Massime");
    return profiles;
}

} // namespace orvelt::regsplit
