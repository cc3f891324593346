#include "plot/pentable.h"

#include "base/items.h"
#include "base/numbers.h"

#include <cmath>

namespace orvelt::plot {

namespace {

Status ReadFailure(const ItemReader& reader, const std::string& path) {
    if (!reader.status().ok()) {
        Status status = reader.status();
        if (status.path.empty()) {
            status.path = path;
        }
        return status;
    }
    return Status::ReaderError(StatusCode::EndOfFile, path, reader.LineNumber(), {},
                               "il file finisce prima della fine della tabella delle penne");
}

constexpr double kLargestColour = 16777215; // 255 + 256 * 255 + 65536 * 255

} // namespace

Status ReadPenTable(const std::string& path, PenTable& table) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status().ok()) {
        return reader.status();
    }
    PenTable read;
    std::array<int, kPenCount + 1> paletteIndex{};
    for (int p = 1; p <= kPenCount; ++p) {
        if (!reader.ReadLine()) {
            return ReadFailure(reader, path);
        }
        std::optional<double> index = reader.ReadNumber();
        if (!index) {
            return ReadFailure(reader, path);
        }
        const double whole = std::nearbyint(*index);
        if (!(whole >= 0 && whole <= kPenCount)) {
            return Status::ReaderError(StatusCode::Malformed, path, reader.LastItemLine(), FormatShortest(*index),
                                       "l'indice del colore deve essere da 0 a 30");
        }
        paletteIndex[static_cast<std::size_t>(p)] = static_cast<int>(whole);
        std::optional<double> width = reader.ReadNumber();
        if (!width) {
            return ReadFailure(reader, path);
        }
        read.pens[static_cast<std::size_t>(p)].Width = *width / 10;
        std::optional<std::string> font = reader.ReadText();
        if (!font) {
            return ReadFailure(reader, path);
        }
        read.pens[static_cast<std::size_t>(p)].FontName = *font;
    }
    // Palette entries 0 to 30; only 1 to 15 come from the file, the others stay 0 (no colour).
    std::array<RgbColour, kPenCount + 1> palette{};
    for (int c = 1; c <= kPaletteCount; ++c) {
        if (!reader.ReadLine()) {
            return ReadFailure(reader, path);
        }
        std::optional<double> rgb = reader.ReadNumber();
        if (!rgb) {
            return ReadFailure(reader, path);
        }
        // Checked before it becomes an integer: red + 256 green + 65536 blue, each 0 to 255.
        const double value = std::nearbyint(*rgb);
        if (!(value >= 0 && value <= kLargestColour)) {
            return Status::ReaderError(StatusCode::Malformed, path, reader.LastItemLine(), FormatShortest(*rgb),
                                       "il valore del colore deve essere da 0 a 16777215");
        }
        palette[static_cast<std::size_t>(c)] = static_cast<RgbColour>(value);
    }
    for (int p = 1; p <= kPenCount; ++p) {
        read.pens[static_cast<std::size_t>(p)].Colour =
            palette[static_cast<std::size_t>(paletteIndex[static_cast<std::size_t>(p)])];
    }
    if (!reader.AtEnd()) {
        std::optional<double> offsetX = reader.ReadNumber();
        std::optional<double> offsetY = offsetX ? reader.ReadNumber() : std::nullopt;
        if (!offsetX || !offsetY) {
            // Blank lines after the palette are no margins; one margin alone is an error.
            if (!offsetX && reader.status().code == StatusCode::EndOfFile) {
                offsetX = 0;
                offsetY = 0;
            } else {
                return ReadFailure(reader, path);
            }
        }
        read.SheetOffsetX = *offsetX;
        read.SheetOffsetY = *offsetY;
    }
    table = std::move(read);
    return Status::Success();
}

} // namespace orvelt::plot
