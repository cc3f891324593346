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

// The first field of an end record.
constexpr double kEndMark = -1000000.0;

// Causes of a failure and reasons of a refused value (Italian texts, translated when shown).
constexpr const char* kCvxUnreadable = "Il file dei blocchi convessi (cvx) non \xE8 leggibile. Riga";
constexpr const char* kFlatFace = "Un blocco ha una faccia senza area. Blocco";
constexpr const char* kNotWhole = "non \xE8 un numero intero";
constexpr const char* kOutOfLimits = "valore fuori dei limiti ammessi";

[[noreturn]] void Fail(bool pastEnd, const std::string& cause, const std::string& detail = {},
                       const std::string& item = {}, const std::string& reason = {}) {
    throw ConvexBlocksError(pastEnd, cause, detail, item, reason);
}

[[noreturn]] void FailStatus(const Status& status, const std::string& path) {
    Fail(status.code == StatusCode::EndOfFile, StatusText(status.code),
         platform::FileNameText(status.path.empty() ? path : status.path));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A sign and digits only.
bool WrittenWhole(std::string_view token) {
    if (!token.empty() && (token.front() == '-' || token.front() == '+')) {
        token.remove_prefix(1);
    }
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A token read whole as a finite number.
std::optional<CvxNumber> TokenNumber(std::string_view token) {
    const auto value = ParseNumber(token);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return CvxNumber{*value, token, WrittenWhole(token)};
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
    // The numbers of the next line that is not blank; a read past the end of the file fails, and so
    // does a token that is no number.
    const std::vector<CvxNumber>& Next() {
        while (at_ < lines_.size() && TrimBlanks(lines_[at_]).empty()) {
            ++at_;
        }
        if (at_ >= lines_.size()) {
            // A file without any group says no more than the message does; a file cut short names
            // its last line, the one it ends after.
            if (read_ == 0) {
                Fail(true, "");
            }
            Fail(true, kCvxUnreadable, Where(line_), {}, kCvxCutShort);
        }
        ++read_;
        line_ = ++at_;
        CvxRefusal refusal;
        auto numbers = CvxLineNumbers(lines_[line_ - 1], refusal);
        if (!numbers) {
            Fail(false, kCvxUnreadable, Where(line_), refusal.token, refusal.reason);
        }
        numbers_ = std::move(*numbers);
        return numbers_;
    }
    bool AtEnd() {
        while (at_ < lines_.size() && TrimBlanks(lines_[at_]).empty()) {
            ++at_;
        }
        return at_ >= lines_.size();
    }
    // The line last read is not what may stand there.
    [[noreturn]] void Malformed() const { Fail(false, kCvxUnreadable, Where(line_), {}, kCvxNotARecord); }
    // A count: one whole number from low to high on its line.
    int Count(const std::vector<CvxNumber>& numbers, int low, int high) const {
        if (numbers.size() != 1) {
            Malformed();
        }
        const CvxNumber& n = numbers.front();
        if (!n.whole) {
            Refuse(n, kNotWhole);
        }
        if (n.value < low || n.value > high) {
            Refuse(n, kOutOfLimits);
        }
        return static_cast<int>(n.value);
    }
    // A vertex: three numbers within the limit on its line, which is not an end record.
    Vector3 Vertex(const std::vector<CvxNumber>& numbers) const {
        if (numbers.size() != 3 || IsCvxEndRecord(numbers)) {
            Malformed();
        }
        for (const CvxNumber& n : numbers) {
            if (!WithinCoordinateLimit(n.value)) {
                Refuse(n, kBeyondCoordinateLimit);
            }
        }
        return {numbers[0].value, numbers[1].value, numbers[2].value};
    }
    // The end record of a group that announced `expected` blocks and holds `held`.
    void EndRecord(const std::vector<CvxNumber>& numbers, int expected, int held) const {
        if (!IsCvxEndRecord(numbers)) {
            Malformed();
        }
        std::string item;
        if (const char* reason = CvxEndRecordRefusal(numbers, expected, held, item)) {
            Fail(false, kCvxUnreadable, Where(line_), item, reason);
        }
    }

private:
    std::string Where(std::size_t line) const { return std::to_string(line) + ", " + platform::FileNameText(path_); }
    [[noreturn]] void Refuse(const CvxNumber& n, const char* reason) const {
        Fail(false, kCvxUnreadable, Where(line_), std::string(n.text), reason);
    }

    std::string path_;
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
    std::size_t line_ = 0; // the line last read, from 1
    std::size_t read_ = 0; // records read so far
    std::vector<CvxNumber> numbers_;
};

} // namespace

std::optional<std::vector<CvxNumber>> CvxLineNumbers(std::string_view line, CvxRefusal& refusal) {
    std::vector<CvxNumber> numbers;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            return numbers;
        }
        std::size_t end = i;
        while (end < line.size() && !IsBlank(line[end])) {
            ++end;
        }
        const std::string_view token = line.substr(i, end - i);
        const auto number = TokenNumber(token);
        if (!number) {
            const char* reason = NumberRefusal(token);
            refusal = {std::string(token), reason != nullptr ? reason : kNotANumber};
            break;
        }
        numbers.push_back(*number);
        i = end;
    }
    // Three coordinates that each fill their 15 columns touch: the line reads by its columns.
    while (!line.empty() && IsBlank(line.back())) {
        line.remove_suffix(1);
    }
    if (line.size() == 45) {
        numbers.clear();
        for (std::size_t k = 0; k < 3; ++k) {
            const auto number = TokenNumber(TrimBlanks(line.substr(15 * k, 15)));
            if (!number) {
                return std::nullopt;
            }
            numbers.push_back(*number);
        }
        return numbers;
    }
    return std::nullopt;
}

bool IsCvxEndRecord(const std::vector<CvxNumber>& numbers) {
    return numbers.size() == 3 && numbers[0].value == kEndMark &&
           std::all_of(numbers.begin(), numbers.end(), [](const CvxNumber& n) { return n.whole; });
}

const char* CvxEndRecordRefusal(const std::vector<CvxNumber>& endRecord, long long expected, long long held,
                                std::string& item) {
    if (endRecord.size() != 3) {
        return kCvxNotARecord;
    }
    if (endRecord[1].value != static_cast<double>(held)) {
        item = std::string(endRecord[1].text);
        return kCvxHeldDiffers;
    }
    if (endRecord[2].value != static_cast<double>(expected)) {
        item = std::string(endRecord[2].text);
        return kCvxExpectedDiffers;
    }
    return nullptr;
}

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
        int held = 0;
        bool ended = false;
        for (int k = 0; k < expected; ++k) {
            const std::vector<CvxNumber>& s = file.Next();
            if (IsCvxEndRecord(s)) {
                file.EndRecord(s, expected, held);
                ended = true;
                break;
            }
            ++held;
            ConvexBlock block;
            block.id = static_cast<int>(blocks.size()) + 1;
            const int faces = file.Count(s, 4, kMostFaces);
            for (int f = 0; f < faces; ++f) {
                const int n = file.Count(file.Next(), 3, kMostFaces);
                BlockFace face;
                for (int v = 0; v < n; ++v) {
                    face.vertices.push_back(file.Vertex(file.Next()));
                }
                face.vertices.push_back(face.vertices.front());
                block.faces.push_back(std::move(face));
            }
            blocks.push_back(std::move(block));
        }
        if (!ended) {
            // Every expected block formed: the end record follows.
            file.EndRecord(file.Next(), expected, held);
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
