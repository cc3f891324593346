#include "editors/masks/masks.h"

#include "base/items.h"
#include "base/numbers.h"

namespace orvelt {

std::string MaskFieldName(std::string_view line, const MaskTextServices& texts) {
    std::string name;
    const auto bracket = line.find('[');
    if (bracket == std::string_view::npos) {
        name = texts.translate(line);
    } else {
        // A line that starts with the unit has no text to translate.
        const std::string_view text = TrimBlanks(line.substr(0, bracket));
        if (!text.empty()) name = texts.translate(text);
        name += ' ';
        name += line.substr(bracket);
    }
    return std::string(TrimBlanks(name));
}

namespace {

Status Fail(const std::string& path, StatusCode code, std::string detail) {
    return Status::Error(code, path, std::move(detail));
}

// The status of a read that came back empty: end of file or a malformed item.
Status ReadFailure(const ItemReader& reader, const std::string& path, const char* what) {
    if (!reader.status().ok()) {
        Status s = reader.status();
        s.path = path;
        return s;
    }
    return Fail(path, StatusCode::EndOfFile, std::string("the file ends before the ") + what);
}

Status LoadOneMask(const std::string& path, const MaskTextServices& texts, MaskTables& t) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status().ok()) return reader.status();

    const auto kind = reader.ReadInteger();
    if (!kind) return ReadFailure(reader, path, "kind");
    if (*kind < 1 || *kind > 4)
        return Fail(path, StatusCode::Malformed, "mask kind " + std::to_string(*kind) + " is not 1 to 4");
    const auto title = reader.ReadText();
    if (!title) return ReadFailure(reader, path, "title");

    int choices = 0;
    if (*kind == 1) {
        const auto c = reader.ReadInteger();
        if (!c) return ReadFailure(reader, path, "choice count");
        if (*c < 0) return Fail(path, StatusCode::Malformed, "negative choice count");
        choices = *c;
    }
    if (static_cast<int>(t.MaskChoiceLists.size()) + choices > kMaxChoiceLines)
        return Fail(path, StatusCode::LimitExceeded, "more than 100 option lines in all masks");
    std::vector<std::string> options;
    for (int i = 0; i < choices; ++i) {
        const auto line = reader.ReadLine();
        if (!line) return ReadFailure(reader, path, "option lists");
        std::string translated = texts.translate(*line);
        if (translated.empty() || translated.back() != '|') translated += '|';
        options.push_back(std::move(translated));
    }

    const auto items = reader.ReadInteger();
    if (!items) return ReadFailure(reader, path, "item count");
    if (*items < 0) return Fail(path, StatusCode::Malformed, "negative item count");
    const int fields = choices + *items;
    if (*kind == 1 && fields > kMaxFieldFormFields)
        return Fail(path, StatusCode::LimitExceeded, "more than 25 fields in one mask");
    if (*kind != 1 && *items > kMaxGridColumns)
        return Fail(path, StatusCode::LimitExceeded, "more than 16 columns in one grid mask");
    if (static_cast<int>(t.MaskFieldNames.size()) + fields > kMaxFieldDescriptions)
        return Fail(path, StatusCode::LimitExceeded, "more than 301 field descriptions in all masks");

    MaskTables add;
    for (int f = 0; f < fields; ++f) {
        const auto nameLine = reader.ReadLine();
        if (!nameLine) return ReadFailure(reader, path, "field name");
        const auto type = reader.ReadText();
        if (!type) return ReadFailure(reader, path, "field type");
        const auto minimum = reader.ReadNumber();
        if (!minimum) return ReadFailure(reader, path, "field minimum");
        const auto maximum = reader.ReadNumber();
        if (!maximum) return ReadFailure(reader, path, "field maximum");
        const auto help = reader.ReadLine();
        if (!help) return ReadFailure(reader, path, "field help");
        add.MaskFieldNames.push_back(MaskFieldName(*nameLine, texts));
        add.MaskFieldTypes.push_back(*type);
        add.MaskFieldMins.push_back(*minimum);
        add.MaskFieldMaxs.push_back(*maximum);
        add.MaskFieldHelps.push_back(texts.translate(*help));
    }

    auto general = reader.ReadLine();
    if (!general) return ReadFailure(reader, path, "general help");
    texts.oemToAnsi(*general);

    const auto buttons = reader.ReadInteger();
    if (!buttons) return ReadFailure(reader, path, "button count");
    if (*buttons < 0 || *buttons > kMaxMaskButtons)
        return Fail(path, StatusCode::LimitExceeded, "a mask holds 0 to 6 buttons");
    if (static_cast<int>(t.MaskButtonCaptions.size()) + *buttons > kMaxButtonCaptions)
        return Fail(path, StatusCode::LimitExceeded, "more than 101 button captions in all masks");
    for (int b = 0; b < *buttons; ++b) {
        const auto caption = reader.ReadText();
        if (!caption) return ReadFailure(reader, path, "button captions");
        add.MaskButtonCaptions.push_back(texts.translate(*caption));
    }

    int helpNumber = 0;
    if (!reader.AtEnd()) {
        if (const auto last = reader.ReadLine(); last && last->size() >= 3 &&
                                                 ToUpperAscii(last->substr(0, 3)) == "MN=") {
            helpNumber = static_cast<int>(NumericPrefix(std::string_view(*last).substr(3)));
        }
    }

    // The whole mask was read: add it to the tables.
    t.MaskKinds.push_back(*kind);
    t.MaskTitles.push_back(texts.translate(*title));
    for (auto& o : options) t.MaskChoiceLists.push_back(std::move(o));
    t.MaskChoiceStart.push_back(static_cast<int>(t.MaskChoiceLists.size()));
    for (int f = 0; f < fields; ++f) {
        t.MaskFieldNames.push_back(std::move(add.MaskFieldNames[f]));
        t.MaskFieldTypes.push_back(std::move(add.MaskFieldTypes[f]));
        t.MaskFieldMins.push_back(add.MaskFieldMins[f]);
        t.MaskFieldMaxs.push_back(add.MaskFieldMaxs[f]);
        t.MaskFieldHelps.push_back(std::move(add.MaskFieldHelps[f]));
    }
    t.MaskFieldStart.push_back(static_cast<int>(t.MaskFieldNames.size()));
    t.MaskGeneralHelps.push_back(std::move(*general));
    for (auto& c : add.MaskButtonCaptions) t.MaskButtonCaptions.push_back(std::move(c));
    t.MaskButtonStart.push_back(static_cast<int>(t.MaskButtonCaptions.size()));
    t.MaskHelpNumbers.push_back(helpNumber);
    return Status::Success();
}

} // namespace

Status LoadMasks(const std::vector<std::string>& paths, const MaskTextServices& texts, MaskTables& tables) {
    tables = MaskTables{};
    if (static_cast<int>(paths.size()) > kMaxMasks)
        return Fail(paths.back(), StatusCode::LimitExceeded, "more than 19 masks");
    for (const auto& path : paths) {
        if (Status s = LoadOneMask(path, texts, tables); !s.ok()) return s;
    }
    return Status::Success();
}

} // namespace orvelt
