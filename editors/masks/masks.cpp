/*
 * Reads mask files, one after another, into one shared MaskTables, as masks 1, 2 and so on.
 * LoadMasks clears the tables and checks how many masks there are. It then calls LoadOneMask for
 * each path, passing the matching MaskShape when one is given. LoadOneMask reads the items in a
 * fixed order: kind, title, choice count and option lines (kind 1 only), item count, five items
 * per field, general help, button count and captions, then an optional "MN=" line. Each count is
 * checked against the per-mask limits and the limits over all masks. A mask is held in locals and
 * a scratch MaskTables, so the shared tables grow only after all of its checks pass; each mask
 * then adds one end entry to every start table.
 */
#include "editors/masks/masks.h"

#include "base/items.h"
#include "base/numbers.h"

#include <cmath>

namespace orvelt {

// Examples with a translation that wraps text in angle brackets: "  Altezza  [m]  " gives
// "<Altezza> [m]", and "[kN] peso" gives "[kN] peso", untranslated because nothing comes before
// the bracket.
std::string MaskFieldName(std::string_view line, const MaskTextServices& texts) {
    std::string name;
    const auto bracket = line.find('[');
    if (bracket == std::string_view::npos) {
        name = texts.translate(line);
    } else {
        // A line that starts with the unit has no text to translate.
        const std::string_view text = TrimBlanks(line.substr(0, bracket));
        if (!text.empty()) name = texts.translate(text);
        // The blank is added even when the text before the bracket is empty; the final trim then
        // removes it.
        name += ' ';
        name += line.substr(bracket);
    }
    return std::string(TrimBlanks(name));
}

namespace {

// A failure at the count or item read last (line `line`, from 1), with an Italian reason.
Status Fail(const std::string& path, StatusCode code, std::size_t line, std::string item, const char* reason) {
    return Status::ReaderError(code, path, line, std::move(item), reason);
}

// The status of a read that came back empty: the reader's own failure (its line and item), or
// the end of the file.
Status ReadFailure(const ItemReader& reader, const std::string& path) {
    // An ok reader status after an empty read means the reader found no error, so the file simply
    // ended; that becomes an EndOfFile status at the reader's current line.
    Status s = reader.status();
    if (s.ok())
        s = Status::ReaderError(StatusCode::EndOfFile, path, reader.LineNumber(), {},
                                "il file finisce prima della fine della maschera");
    // The path is set on the reader's own status too, so every failure names the mask file.
    s.path = path;
    return s;
}

std::string Count(long long value) {
    return std::to_string(value);
}

Status LoadOneMask(const std::string& path, const MaskTextServices& texts, const MaskShape* shape,
                   MaskTables& t) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status().ok()) return reader.status();

    const auto kind = reader.ReadInteger();
    if (!kind) return ReadFailure(reader, path);
    // The kind's line is kept because the shape check reports it only after the rest of the file
    // has been read.
    const std::size_t kindLine = reader.LastItemLine();
    if (*kind < 1 || *kind > 4)
        return Fail(path, StatusCode::Malformed, kindLine, Count(*kind), "il tipo di maschera deve essere da 1 a 4");
    const auto title = reader.ReadText();
    if (!title) return ReadFailure(reader, path);

    int choices = 0;
    if (*kind == 1) {
        const auto c = reader.ReadInteger();
        if (!c) return ReadFailure(reader, path);
        // The option-line limit covers all masks: only the room left after earlier masks is
        // allowed. For example, with 98 lines already loaded, a count of 3 fails.
        if (*c < 0 || *c > kMaxChoiceLines - static_cast<int>(t.MaskChoiceLists.size()))
            return Fail(path, StatusCode::LimitExceeded, reader.LastItemLine(), Count(*c),
                        "numero di campi a scelta fuori dai limiti delle maschere (in tutto al massimo 100)");
        choices = *c;
    }
    // Used only when a field form carries choices; the shape check reaches it only for kind 1.
    const std::size_t choiceLine = *kind == 1 ? reader.LastItemLine() : 0;
    std::vector<std::string> options;
    for (int i = 0; i < choices; ++i) {
        const auto line = reader.ReadLine();
        if (!line) return ReadFailure(reader, path);
        std::string translated = texts.translate(*line);
        // Each option list ends with "|", even an empty one, which becomes just "|".
        if (translated.empty() || translated.back() != '|') translated += '|';
        options.push_back(std::move(translated));
    }

    const auto items = reader.ReadInteger();
    if (!items) return ReadFailure(reader, path);
    const std::size_t itemLine = reader.LastItemLine();
    // In a field form, the choice fields count against the 25 fields too: with 3 choices, at most
    // 22 items.
    if (*items < 0 || (*kind == 1 && *items > kMaxFieldFormFields - choices))
        return Fail(path, StatusCode::LimitExceeded, itemLine, Count(*items),
                    "numero di campi fuori dai limiti della maschera (al massimo 25)");
    if (*kind != 1 && (*items < 1 || *items > kMaxGridColumns))
        return Fail(path, StatusCode::LimitExceeded, itemLine, Count(*items),
                    "numero di colonne fuori dai limiti della maschera (da 1 a 16)");
    // Choice fields come first, then the items; each gets a full five-item description.
    const int fields = choices + *items;
    // Checked before any field is read, against the descriptions earlier masks have already
    // stored.
    if (static_cast<int>(t.MaskFieldNames.size()) + fields > kMaxFieldDescriptions)
        return Fail(path, StatusCode::LimitExceeded, itemLine, Count(*items),
                    "numero di campi fuori dai limiti delle maschere (in tutto al massimo 301)");

    // A scratch table, so a failure partway through leaves nothing of this mask in the shared
    // tables.
    MaskTables add;
    for (int f = 0; f < fields; ++f) {
        const auto nameLine = reader.ReadLine();
        if (!nameLine) return ReadFailure(reader, path);
        const auto type = reader.ReadText();
        if (!type) return ReadFailure(reader, path);
        const auto minimum = reader.ReadNumber();
        if (!minimum) return ReadFailure(reader, path);
        const auto maximum = reader.ReadNumber();
        if (!maximum) return ReadFailure(reader, path);
        const auto help = reader.ReadLine();
        if (!help) return ReadFailure(reader, path);
        add.MaskFieldNames.push_back(MaskFieldName(*nameLine, texts));
        add.MaskFieldTypes.push_back(*type);
        add.MaskFieldMins.push_back(*minimum);
        add.MaskFieldMaxs.push_back(*maximum);
        add.MaskFieldHelps.push_back(texts.translate(*help));
    }

    auto general = reader.ReadLine();
    if (!general) return ReadFailure(reader, path);
    // The general help is only converted in place, never translated.
    texts.oemToAnsi(*general);

    const auto buttons = reader.ReadInteger();
    if (!buttons) return ReadFailure(reader, path);
    const std::size_t buttonLine = reader.LastItemLine();
    // Without a button the form could not be closed.
    if (*buttons < 1 || *buttons > kMaxMaskButtons)
        return Fail(path, StatusCode::Malformed, buttonLine, Count(*buttons),
                    "una maschera ha da 1 a 6 pulsanti");
    // Like options and fields, button captions are limited over all masks.
    if (static_cast<int>(t.MaskButtonCaptions.size()) + *buttons > kMaxButtonCaptions)
        return Fail(path, StatusCode::LimitExceeded, buttonLine, Count(*buttons),
                    "numero di pulsanti fuori dai limiti delle maschere (in tutto al massimo 101)");
    for (int b = 0; b < *buttons; ++b) {
        const auto caption = reader.ReadText();
        if (!caption) return ReadFailure(reader, path);
        add.MaskButtonCaptions.push_back(texts.translate(*caption));
    }

    int helpNumber = 0;
    // The last line is optional. A line that does not start with "MN=" (in any case) is read and
    // ignored, and the help number stays 0.
    if (!reader.AtEnd()) {
        const std::size_t line = reader.LineNumber();
        if (const auto last = reader.ReadLine(); last && last->size() >= 3 &&
                                                 ToUpperAscii(last->substr(0, 3)) == "MN=") {
            // The help numbers index the help-context table (0 to 200).
            const double n = std::trunc(NumericPrefix(std::string_view(*last).substr(3)));
            // The negated range test also rejects a NaN. Truncation makes "MN=7.9" give 7.
            if (!(n >= 0 && n <= kMaxHelpNumber))
                return Fail(path, StatusCode::Malformed, line, *last,
                            "il numero della guida deve essere da 0 a 200");
            helpNumber = static_cast<int>(n);
        }
    }

    // Shapes are compared only after the whole file has been read, so a format error is reported
    // first.
    if (shape) {
        const bool grid = shape->describedColumns > 0;
        // A positive column count demands a grid kind (2 to 4); a zero one demands kind 1.
        if (grid != (*kind != 1))
            return Fail(path, StatusCode::Malformed, kindLine, Count(*kind),
                        "non \xE8 il tipo di maschera che l'editor richiede");
        if (!grid && choices != 0)
            return Fail(path, StatusCode::Malformed, choiceLine, Count(choices),
                        "l'editor non prevede campi a scelta");
        const int wanted = grid ? shape->describedColumns : shape->textFields;
        if (*items != wanted)
            return Fail(path, StatusCode::Malformed, itemLine, Count(*items),
                        grid ? "non \xE8 il numero di colonne del file che la maschera modifica"
                             : "non \xE8 il numero di campi del file che la maschera modifica");
    }

    // The whole mask was read: add it to the tables.
    t.MaskKinds.push_back(*kind);
    t.MaskTitles.push_back(texts.translate(*title));
    for (auto& o : options) t.MaskChoiceLists.push_back(std::move(o));
    // Each start entry is the running total: after a first mask with 3 options, MaskChoiceStart is
    // {0, 3}.
    t.MaskChoiceStart.push_back(static_cast<int>(t.MaskChoiceLists.size()));
    for (int f = 0; f < fields; ++f) {
        t.MaskFieldNames.push_back(std::move(add.MaskFieldNames[f]));
        t.MaskFieldTypes.push_back(std::move(add.MaskFieldTypes[f]));
        t.MaskFieldMins.push_back(add.MaskFieldMins[f]);
        t.MaskFieldMaxs.push_back(add.MaskFieldMaxs[f]);
        t.MaskFieldHelps.push_back(std::move(add.MaskFieldHelps[f]));
    }
    // As with choices, this is the end of this mask's fields, which is also the start of the next
    // mask's.
    t.MaskFieldStart.push_back(static_cast<int>(t.MaskFieldNames.size()));
    t.MaskGeneralHelps.push_back(std::move(*general));
    for (auto& c : add.MaskButtonCaptions) t.MaskButtonCaptions.push_back(std::move(c));
    t.MaskButtonStart.push_back(static_cast<int>(t.MaskButtonCaptions.size()));
    t.MaskHelpNumbers.push_back(helpNumber);
    return Status::Success();
}

} // namespace

Status LoadMasks(const std::vector<std::string>& paths, const MaskTextServices& texts, MaskTables& tables,
                 const std::vector<MaskShape>& shapes) {
    // Starts again from the entries at index 0, so a second call does not append to an earlier
    // load.
    tables = MaskTables{};
    if (static_cast<int>(paths.size()) > kMaxMasks)
        return Fail(paths.back(), StatusCode::LimitExceeded, 0, Count(static_cast<long long>(paths.size())),
                    "troppe maschere (al massimo 19)");
    for (std::size_t m = 0; m < paths.size(); ++m) {
        // When shapes is shorter than paths, the later masks are loaded without a shape check.
        const MaskShape* shape = m < shapes.size() ? &shapes[m] : nullptr;
        if (Status s = LoadOneMask(paths[m], texts, shape, tables); !s.ok()) return s;
    }
    return Status::Success();
}

// Each pair is {describedColumns, textFields}; a zero column count marks a field form.
std::vector<MaskShape> EditorMaskShapes() {
    // Survey grid: column 0 and seven data columns; family grid: column 0 and four; face
    // parameters: five text fields; titles: four.
    return {{8, 0}, {5, 0}, {0, 5}, {0, 4}};
}

} // namespace orvelt
