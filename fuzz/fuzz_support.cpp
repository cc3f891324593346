/*
 * Helpers the fuzz targets share: cutting one input into several file texts, a private temporary
 * folder, file writing, reading and clearing there, and a check of printed reports for "nan" or
 * "inf" figures. ScratchFolder makes the folder at its first call and keeps it for the whole
 * process, so every helper and target that builds a path from it works in the same place.
 */
#include "fuzz/fuzz_support.h"

#include "base/textfile.h"
#include "reports/rtf_document.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace orvelt::fuzz {

// Each round takes the text before the next separator and drops it with the separator. The last
// requested part keeps the rest, separators included. Example: "a\x1eb\x1ec" with count 2 gives
// "a" and "b\x1ec"; with count 4 it gives "a", "b", "c" and nullopt. An empty input gives "" as
// part 0, not nullopt.
std::vector<std::optional<std::string_view>> SplitFiles(std::string_view input, std::size_t count) {
    std::vector<std::optional<std::string_view>> parts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t cut = input.find(kFileSeparator);
        // With no separator left, the remaining text is this part and every later part stays
        // nullopt.
        if (cut == std::string_view::npos || i + 1 == count) {
            parts[i] = input;
            break;
        }
        parts[i] = input.substr(0, cut);
        input.remove_prefix(cut + 1);
    }
    return parts;
}

namespace {

class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer.
        // An empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvelt-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder: " + pattern);
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

const std::string& ScratchFolder() {
    // A function-local static is destroyed at normal exit, which removes the folder.
    static const Scratch scratch;
    return scratch.path();
}

std::string PutScratchFile(const std::string& name, std::optional<std::string_view> bytes) {
    const std::string path = ScratchFolder() + "/" + name;
    // Removing the file left by an earlier input makes a missing part read as a missing file.
    if (!bytes) {
        std::remove(path.c_str());
        return path;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    // close flushes the stream, so a failed write shows up only after it.
    if (!out)
        std::abort(); // the target cannot test anything without its file
    return path;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::string> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

void ClearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

bool HoldsNonFiniteNumber(std::string_view text) {
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // "Infant" and "nanometer" fail the letter checks, while "-Inf," and "inf1" count because a
    // digit is not a letter.
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        std::string word;
        for (std::size_t k = 0; k < 3; ++k)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + k])));
        if (word != "nan" && word != "inf")
            continue;
        if (i > 0 && letter(text[i - 1]))
            continue;
        std::size_t end = i + 3;
        if (word == "inf" && text.substr(end, 5).size() == 5) {
            std::string rest;
            for (char c : text.substr(end, 5))
                rest += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (rest == "inity")
                end += 5;
        }
        if (end < text.size() && letter(text[end]))
            continue;
        return true;
    }
    return false;
}

void CheckPrintedReport(const std::string& path, std::string_view input) {
    std::vector<std::string> lines;
    Require(ReadTextLines(path, lines).ok());
    Require(reports::RtfDocumentFromMarkup(lines).has_value());
    // A "nan" in the input may be copied into titles, so the lines are checked only when the input
    // holds none.
    if (!HoldsNonFiniteNumber(input))
        for (const auto& line : lines)
            Require(!HoldsNonFiniteNumber(line));
}

} // namespace orvelt::fuzz
