// Listing of the region engine and the fixed-column fields it is written with.
#pragma once

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelt::regsplit {

// Listing fields. Integer right-aligned in w columns; a value that fills its field or is wider
// is written whole after one blank (a figure is never hidden, and no two run together).
std::string I(long long value, int width);
// Real in fixed point, w columns, d decimals; a value that fills its field or is wider is written
// whole after one blank; only a value that is not finite fills the field with asterisks.
std::string F(double value, int width, int decimals);

// Fields of the files that programs read by their columns (the convex blocks file): a value that
// does not fit fills its field with asterisks.
std::string FixedI(long long value, int width);
std::string FixedF(double value, int width, int decimals);

// Lines of RegionSplitListing, kept in memory and written whole at the end of the run. The text
// is held in parts of about a megabyte: a listing of many megabytes is never copied as it grows;
// a text listed again and again can be held once and referred to.
class Listing {
public:
    void Line(std::string_view text = {}) {
        Room(text.size() + 2);
        text_.append(text);
        text_.append("\r\n");
    }
    // Lines already ended by CR LF.
    void Lines(std::string_view textWithEnds) {
        Room(textWithEnds.size());
        text_.append(textWithEnds);
    }
    // Lines already ended by CR LF, held by reference: a text listed again and again unchanged
    // is not copied each time.
    void Lines(std::shared_ptr<const std::string> textWithEnds) {
        if (!textWithEnds || textWithEnds->empty())
            return;
        if (!text_.empty())
            full_.push_back({std::exchange(text_, std::string()), nullptr});
        full_.push_back({std::string(), std::move(textWithEnds)});
    }
    // Integers in fields of `width` columns, `perLine` to a line, after an optional lead text; one
    // that fills its field or is wider, whole after one blank.
    void IntegerRows(const std::vector<int>& values, int width, int perLine, std::string_view lead = {});
    // The file's bytes: every line followed by CR LF.
    std::string Text() const;
    // The same bytes in the parts they are held in.
    std::vector<std::string_view> Parts() const;
    std::vector<std::string> Lines() const;

private:
    static constexpr std::size_t kPart = std::size_t{1} << 20;
    // A new part when a large current one would have to grow; a small one grows as it is.
    void Room(std::size_t more) {
        if (text_.size() + more <= text_.capacity() || text_.size() < kPart / 2)
            return;
        full_.push_back({std::exchange(text_, std::string()), nullptr});
        text_.reserve(std::max(kPart, more));
    }
    // A finished part: text of its own or a shared one.
    struct Part {
        std::string own;
        std::shared_ptr<const std::string> shared;
        std::string_view View() const { return shared ? std::string_view(*shared) : std::string_view(own); }
    };
    std::vector<Part> full_;
    std::string text_;
};

// Thrown after a stopping message has gone to the listing: the run ends cleanly.
class EngineStop : public std::exception {
public:
    const char* what() const noexcept override { return "regsplit stop"; }
};

// Thrown after a table of one region overflowed and its message went to the listing: that region
// is left out and the run goes on with the next one.
class RegionSkip : public std::exception {
public:
    const char* what() const noexcept override { return "regsplit region skipped"; }
};

// The table-overflow message, then the region is left out.
[[noreturn]] inline void SkipRegion(Listing& listing, std::string_view message) {
    listing.Line(std::string(message) + " -> REGIONE SALTATA");
    listing.Line(" regsplit: la regione supera una tabella del programma; le altre regioni proseguono."
                 " Per calcolarla dividere la parete o ridurre le tracce della mappa");
    throw RegionSkip{};
}

[[noreturn]] inline void Stop(Listing& listing, std::string_view message) {
    listing.Line(message);
    throw EngineStop{};
}

} // namespace orvelt::regsplit
