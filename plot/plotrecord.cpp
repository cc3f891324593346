#include "plot/plotrecord.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "plot/varsub.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

namespace orvelt::plot {

namespace {

// The reason when the private folder of the spill files cannot be made (a key of the text table).
constexpr const char* kNoTemporaryFolder = "impossibile creare la cartella temporanea";

void RemoveSpillFoldersAtQuickExit();

// Spill folders still on disk; whatever is left when the program ends is removed then.
class SpillFolderRegistry {
public:
    SpillFolderRegistry() { std::at_quick_exit(RemoveSpillFoldersAtQuickExit); }
    ~SpillFolderRegistry() { RemoveAll(); }
    void RemoveAll() {
        std::unique_lock lock(mutex_, std::try_to_lock);
        for (const auto& folder : folders_) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        folders_.clear();
    }
    void Add(const std::filesystem::path& folder) {
        std::lock_guard lock(mutex_);
        folders_.insert(folder);
    }
    void Remove(const std::filesystem::path& folder) {
        std::lock_guard lock(mutex_);
        folders_.erase(folder);
    }

private:
    std::mutex mutex_;
    std::set<std::filesystem::path> folders_;
};

SpillFolderRegistry& Registry() {
    static SpillFolderRegistry registry;
    return registry;
}

// A program that ends at once (std::quick_exit: a fatal error, a script without answers) runs no
// destructors; the folders go all the same.
void RemoveSpillFoldersAtQuickExit() {
    Registry().RemoveAll();
}

// Makes sure the registry outlives every SpillFolder, static ones included.
struct RegistryFirst {
    RegistryFirst() { Registry(); }
};

// A spill file read whole into `buffer` (kept between calls so that a redraw does not clear megabytes
// again for every file): the private files have exact names, and a redraw reads all of them.
Status ReadSpillBytes(const std::filesystem::path& path, std::vector<char>& buffer, std::string_view& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return Status::Error(StatusCode::NotFound, path.string());
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return Status::Error(StatusCode::ReadError, path.string());
    }
    if (buffer.size() < static_cast<std::size_t>(size)) {
        buffer.resize(static_cast<std::size_t>(size));
    }
    in.seekg(0);
    if (!in.read(buffer.data(), size)) {
        return Status::Error(StatusCode::ReadError, path.string());
    }
    bytes = std::string_view(buffer.data(), static_cast<std::size_t>(size));
    return Status::Success();
}

// The plain decimals that FormatNumberDot writes ("-12.5", ".25", "7"), read fast: the digits as a
// whole number divided by a power of ten, which rounds exactly as reading the decimal text does while
// both fit in a double's 53 bits. Anything else: nullopt (read by the general rule).
std::optional<double> PlainDecimal(std::string_view text) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        ++i;
    }
    std::uint64_t digits = 0;
    int count = 0, decimals = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (decimals >= 0) {
                ++decimals;
            }
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || count > 15 || decimals > 15) {
        return std::nullopt;
    }
    double value = static_cast<double>(digits);
    if (decimals > 0) {
        value /= kPowers[decimals];
    }
    return negative ? -value : value;
}

std::string SpillFileName(int k) {
    return "plttmp" + FormatInteger(k) + ".tmp";
}

} // namespace

// ---- SpillFolder -----------------------------------------------------------------------

const std::filesystem::path& SpillFolder::Path() {
    static RegistryFirst registryFirst;
    if (path_.empty()) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            base = "/tmp";
        }
        std::string pattern = (base / "orvelt-plot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) { // owner-only folder with a unique name
            path_ = pattern;
            Registry().Add(path_);
        }
    }
    return path_;
}

SpillFolder::~SpillFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        Registry().Remove(path_);
    }
}

// ---- spill files -------------------------------------------------------------------------

Status WriteSpillFile(const std::filesystem::path& path, std::span<const Segment> segments) {
    std::string bytes;
    bytes.reserve(segments.size() * 6 * 12 + 16);
    AppendLine(bytes, FormatNumberDot(static_cast<double>(segments.size())));
    for (const Segment& s : segments) {
        AppendLine(bytes, FormatNumberDot(s.X1));
        AppendLine(bytes, FormatNumberDot(s.Y1));
        AppendLine(bytes, FormatNumberDot(s.X2));
        AppendLine(bytes, FormatNumberDot(s.Y2));
        AppendLine(bytes, FormatNumberDot(s.Colour));
        AppendLine(bytes, FormatNumberDot(s.Width));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return SystemError(StatusCode::WriteError, path.string(), errno);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        return SystemError(StatusCode::WriteError, path.string(), errno);
    }
    return Status::Success();
}

Status ReadSpillFile(const std::filesystem::path& path, std::vector<Segment>& segments) {
    segments.clear();
    thread_local std::vector<char> buffer;
    std::string_view rest;
    if (Status status = ReadSpillBytes(path, buffer, rest); !status) {
        return status;
    }
    std::size_t lineNumber = 0;
    // Next line as a number; nullopt at the end of the file or when the line is not a number.
    auto nextNumber = [&]() -> std::optional<double> {
        if (rest.empty()) {
            return std::nullopt;
        }
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++lineNumber;
        if (std::optional<double> value = PlainDecimal(line)) {
            return value;
        }
        return ParseNumber(line);
    };
    auto fail = [&](StatusCode code) {
        return Status::Error(code, path.string(),
                             "line " + FormatInteger(static_cast<long long>(lineNumber)));
    };
    std::optional<double> count = nextNumber();
    if (!count) {
        return fail(rest.empty() ? StatusCode::EndOfFile : StatusCode::Malformed);
    }
    if (*count < 0 || *count > SegmentStore::kBlockSize || *count != static_cast<int>(*count)) {
        return fail(StatusCode::Malformed);
    }
    const int n = static_cast<int>(*count);
    segments.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        double values[6];
        for (double& value : values) {
            std::optional<double> number = nextNumber();
            if (!number) {
                return fail(rest.empty() ? StatusCode::EndOfFile : StatusCode::Malformed);
            }
            value = *number;
        }
        segments.push_back(Segment{values[0], values[1], values[2], values[3],
                                   static_cast<RgbColour>(values[4]), values[5]});
    }
    return Status::Success();
}

// ---- SegmentStore ------------------------------------------------------------------------

SegmentStore::SegmentStore() {
    block_.reserve(kBlockSize);
}

void SegmentStore::Clear() {
    block_.clear();
    spillCount_ = 0;
    lastBlockSpilled_ = false;
}

std::filesystem::path SegmentStore::SpillFilePath(int k) const {
    const std::filesystem::path& folder = folder_.Path();
    if (folder.empty()) {
        return {};
    }
    return folder / SpillFileName(k);
}

Status SegmentStore::Add(const Segment& segment) {
    if (lastBlockSpilled_) {
        // Drawing after the end of a spilled plot: the block is safe in the last spill file.
        block_.clear();
        lastBlockSpilled_ = false;
    }
    if (BlockFull()) {
        std::filesystem::path path = SpillFilePath(spillCount_ + 1);
        if (path.empty()) {
            return Status::ReaderError(StatusCode::WriteError, "plttmp", 0, {}, kNoTemporaryFolder);
        }
        if (Status status = WriteSpillFile(path, block_); !status) {
            return status;
        }
        ++spillCount_;
        block_.clear();
    }
    block_.push_back(segment);
    return Status::Success();
}

Status SegmentStore::EndPlot() {
    if (!EndPlotWritesFile()) {
        return Status::Success();
    }
    std::filesystem::path path = SpillFilePath(spillCount_ + 1);
    if (path.empty()) {
        return Status::ReaderError(StatusCode::WriteError, "plttmp", 0, {}, kNoTemporaryFolder);
    }
    if (Status status = WriteSpillFile(path, block_); !status) {
        return status;
    }
    ++spillCount_;
    lastBlockSpilled_ = true;
    return Status::Success();
}

Status SegmentStore::Replay(const std::function<void(std::span<const Segment>)>& visit,
                            const std::function<void(bool reading)>& readingFile) const {
    if (spillCount_ > 0) {
        std::vector<Segment> buffer;
        for (int n = 1; n <= spillCount_; ++n) {
            if (readingFile) {
                readingFile(true);
            }
            Status status = ReadSpillFile(SpillFilePath(n), buffer);
            if (readingFile) {
                readingFile(false);
            }
            if (!status) {
                return status;
            }
            visit(buffer);
        }
        if (lastBlockSpilled_) {
            return Status::Success();
        }
    }
    visit(block_);
    return Status::Success();
}

// ---- TextStore ---------------------------------------------------------------------------

bool TextStore::Add(TextEntry entry) {
    if (TextCount() >= kCapacity) {
        return false;
    }
    entries_.push_back(std::move(entry));
    return true;
}

} // namespace orvelt::plot
