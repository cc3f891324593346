#include "blocks/geometry/convexblocksfile.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/geometry/location.h"
#include "platform/charset.h"

#include <algorithm>
#include <cmath>

namespace orvelt::geometry {

namespace {

constexpr const char* kEndRecordText = "-1000000";

// Causes of a failure (Italian texts, translated when shown).
constexpr const char* kCvxUnreadable = "Il file dei blocchi convessi (cvx) non \xE8 leggibile. Riga";
constexpr const char* kFlatFace = "Un blocco ha una faccia senza area. Blocco";

[[noreturn]] void Fail(bool pastEnd, const std::string& cause, const std::string& detail = {}) {
    throw ConvexBlocksError(pastEnd, cause, detail);
}

[[noreturn]] void FailStatus(const Status& status, const std::string& path) {
    Fail(status.code == StatusCode::EndOfFile, StatusText(status.code),
         platform::FileNameText(status.path.empty() ? path : status.path));
}

// The lines of B.cvx, read one record at a time; blank lines between records are passed over.
class CvxLines {
public:
    explicit CvxLines(const std::string& path) : path_(path) {
        const Status status = ReadTextLines(path, lines_);
        if (!status.ok()) {
            FailStatus(status, path);
        }
    }
    // The next line that is not blank; a read past the end of the file fails.
    const std::string& Next() {
        while (at_ < lines_.size() && TrimBlanks(lines_[at_]).empty()) {
            ++at_;
        }
        if (at_ >= lines_.size()) {
            // A file without any group says no more than the message does.
            Fail(true, read_ == 0 ? "" : kCvxUnreadable,
                 read_ == 0 ? "" : std::to_string(at_ + 1) + ", " + platform::FileNameText(path_));
        }
        ++read_;
        return lines_[at_++];
    }
    bool AtEnd() {
        while (at_ < lines_.size() && TrimBlanks(lines_[at_]).empty()) {
            ++at_;
        }
        return at_ >= lines_.size();
    }
    [[noreturn]] void Malformed() const {
        Fail(false, kCvxUnreadable,
             std::to_string(at_) + ", " + platform::FileNameText(path_));
    }
    // A count: the first number of the line, a whole number from low to high.
    int Count(const std::string& line, int low, int high) const {
        std::string_view text = TrimBlanks(line);
        text = text.substr(0, text.find_first_of(" \t,"));
        const auto value = ParseNumber(text);
        if (!value || *value != std::nearbyint(*value) || *value < low || *value > high) {
            Malformed();
        }
        return static_cast<int>(*value);
    }
    // A vertex: three 15-column fields, or three numbers separated by blanks on a line of another width.
    Vector3 Vertex(const std::string& line) const {
        std::string_view text = line;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        double xyz[3] = {};
        bool read = false;
        if (text.size() == 45) {
            read = true;
            for (int k = 0; k < 3 && read; ++k) {
                const auto value = ParseNumber(TrimBlanks(text.substr(static_cast<std::size_t>(15 * k), 15)));
                read = value && std::isfinite(*value);
                xyz[k] = read ? *value : 0.0;
            }
        }
        if (!read) {
            int k = 0;
            std::size_t i = 0;
            while (true) {
                const std::size_t begin = text.find_first_not_of(" \t,", i);
                if (begin == std::string_view::npos) {
                    break;
                }
                const std::size_t end = std::min(text.find_first_of(" \t,", begin), text.size());
                const auto value = ParseNumber(text.substr(begin, end - begin));
                if (k >= 3 || !value || !std::isfinite(*value)) {
                    Malformed();
                }
                xyz[k++] = *value;
                i = end;
            }
            if (k != 3) {
                Malformed();
            }
        }
        return {xyz[0], xyz[1], xyz[2]};
    }

private:
    std::string path_;
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
    std::size_t read_ = 0; // records read so far
};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

std::vector<ConvexBlock> ReadConvexBlocks(const std::string& cvxPath) {
    // Counts far beyond anything regsplit writes are taken for a damaged file; the tables themselves
    // grow only with what the file holds.
    constexpr int kMostBlocks = 1000000;
    constexpr int kMostFaces = 100000;
    CvxLines file(cvxPath);
    std::vector<ConvexBlock> blocks;
    do {
        // A group: the number of blocks expected, then its blocks, then the end record.
        const int expected = file.Count(file.Next(), 0, kMostBlocks);
        bool ended = false;
        for (int k = 0; k < expected; ++k) {
            const std::string& s = file.Next();
            if (Contains(s, kEndRecordText)) {
                ended = true;
                break;
            }
            ConvexBlock block;
            block.id = static_cast<int>(blocks.size()) + 1;
            const int faces = file.Count(s, 4, kMostFaces);
            for (int f = 0; f < faces; ++f) {
                const int n = file.Count(file.Next(), 3, kMostFaces);
                BlockFace face;
                for (int v = 0; v < n; ++v) {
                    const std::string& line = file.Next();
                    if (Contains(line, kEndRecordText)) {
                        file.Malformed();
                    }
                    face.vertices.push_back(file.Vertex(line));
                }
                face.vertices.push_back(face.vertices.front());
                block.faces.push_back(std::move(face));
            }
            blocks.push_back(std::move(block));
        }
        if (!ended && !Contains(file.Next(), kEndRecordText)) {
            file.Malformed(); // every expected block formed: the end record follows
        }
    } while (!file.AtEnd());
    return blocks;
}

void OrientFaceNormals(std::vector<ConvexBlock>& blocks) {
    for (ConvexBlock& block : blocks) {
        for (BlockFace& face : block.faces) {
            face.normal = PolygonUnitNormal(face.vertices);
            if (face.normal == kZeroVector) {
                Fail(false, kFlatFace, std::to_string(block.id));
            }
            // The vertex of the block farthest from the face's plane tells the inner side.
            double reference = 0.0;
            for (const BlockFace& other : block.faces) {
                for (const Vector3& v : other.vertices) {
                    const double s = VecDot(face.normal, VecSub(v, face.vertices.front()));
                    if (std::fabs(s) > std::fabs(reference)) {
                        reference = s;
                    }
                }
            }
            if (reference > 0.0) {
                face.normal = VecScale(face.normal, -1.0);
            }
        }
    }
}

} // namespace orvelt::geometry
