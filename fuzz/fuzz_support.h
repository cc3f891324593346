// Shared pieces of the fuzz targets: the input as text, a private scratch folder for the readers
// that take a path, and inputs that stand for several files of one data set.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::fuzz {

// The fuzzer's bytes as a text (the files are 8-bit text, any byte allowed).
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Byte that separates the files of a several-file input (ASCII record separator).
inline constexpr char kFileSeparator = '\x1e';

// The input cut at kFileSeparator into exactly `count` parts; parts that the input does not
// reach are nullopt (the file is missing), text after the last separator belongs to the last part.
std::vector<std::optional<std::string_view>> SplitFiles(std::string_view input, std::size_t count);

// A folder of this process in the system's temporary folder, made at the first call and removed
// when the process ends normally.
const std::string& ScratchFolder();

// Writes `bytes` to ScratchFolder()/name, or removes that file when `bytes` is nullopt. Returns
// the path.
std::string PutScratchFile(const std::string& name, std::optional<std::string_view> bytes);

// Stops the run as a finding when something that must hold does not (a wrong result is a fault as
// much as a crash).
inline void Require(bool holds) {
    if (!holds)
        __builtin_trap();
}

inline bool Finite(double value) {
    return std::isfinite(value);
}

// Whether a file exists at `path`.
bool Exists(const std::string& path);

// The bytes of a file; nullopt when it cannot be read.
std::optional<std::string> FileBytes(const std::string& path);

// Removes every file of the scratch folder, so that an input starts from an empty data set.
void ClearScratch();

// Whether a text holds a number as a program writes one that is not finite: "nan" or "inf" (any
// case) standing alone, not inside a word.
bool HoldsNonFiniteNumber(std::string_view text);

// A printed report a program wrote from the input: readable, its markup makes a document, and no
// figure in it is "nan" or "inf" unless the input held one (titles are copied as they stand).
void CheckPrintedReport(const std::string& path, std::string_view input);

} // namespace orvelt::fuzz
