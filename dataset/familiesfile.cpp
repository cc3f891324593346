#include "dataset/familiesfile.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "plot/varsub.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace orvelt::dataset {

using plot::FormatNumberDot;

namespace {

// A count or member number that cannot stand, named by its line and value (reason: a key of the
// text table).
Status CountError(const ItemReader& reader, const std::string& path, const char* reason, int value) {
    return Status::ReaderError(StatusCode::Malformed, path, reader.LastItemLine(),
                               FormatInteger(static_cast<long long>(value)), reason);
}

Status LimitError(const ItemReader& reader, const std::string& path, int value) {
    static_assert(kMaxFamilyRows == 300, "the message names the limit");
    return Status::ReaderError(StatusCode::LimitExceeded, path, reader.LastItemLine(),
                               FormatInteger(static_cast<long long>(value)),
                               "supera il limite del file (al massimo 300 righe o famiglie)");
}

// A number item within kMaxDataValue.
std::optional<double> ReadValue(ItemReader& reader, const std::string& path, Status& failure) {
    auto number = reader.ReadNumber();
    if (!number) {
        failure = reader.status();
        return std::nullopt;
    }
    if (!(std::fabs(*number) <= kMaxDataValue)) {
        failure = Status::ReaderError(StatusCode::Malformed, path, reader.LastItemLine(),
                                      FormatShortest(*number), "valore fuori dei limiti ammessi");
        return std::nullopt;
    }
    return number;
}

Status ReadFamilies(ItemReader& reader, const std::string& path, FamiliesFile& families, FamiliesScope scope) {
    FamiliesFile read;
    for (std::size_t i = 0; i < kFamiliesHeaderLines; ++i) {
        auto line = reader.ReadLine();
        if (!line)
            return reader.status();
        read.header[i] = *line;
    }
    if (!reader.RefuseDecimalCommas())
        return reader.status();
    auto rowCount = reader.ReadInteger();
    if (!rowCount)
        return reader.status();
    if (*rowCount < 0)
        return CountError(reader, path, "numero di righe non valido", *rowCount);
    if (*rowCount > kMaxFamilyRows)
        return LimitError(reader, path, *rowCount);
    read.rows.resize(static_cast<std::size_t>(*rowCount));
    for (auto& row : read.rows) {
        double* values[] = {&row.polePlunge,  &row.poleAngle, &row.familyPlunge,
                            &row.familyAngle, &row.friction,  &row.cohesion};
        for (double* value : values) {
            Status failure;
            auto number = ReadValue(reader, path, failure);
            if (!number)
                return failure;
            *value = *number;
        }
    }
    auto familyCount = reader.ReadInteger();
    if (!familyCount)
        return reader.status();
    if (*familyCount < 0)
        return CountError(reader, path, "numero di famiglie non valido", *familyCount);
    if (*familyCount > kMaxFamilyRows)
        return LimitError(reader, path, *familyCount);
    read.familyCount = *familyCount;
    if (scope == FamiliesScope::Whole) {
        if (*familyCount > *rowCount)
            return CountError(reader, path, "numero di famiglie maggiore del numero di righe", *familyCount);
        Status failure;
        auto maxAngle = ReadValue(reader, path, failure);
        if (!maxAngle)
            return failure;
        read.maxAngle = *maxAngle;
        read.members.resize(static_cast<std::size_t>(*familyCount));
        for (auto& list : read.members) {
            auto size = reader.ReadInteger();
            if (!size)
                return reader.status();
            if (*size < 0 || *size > *rowCount)
                return CountError(reader, path, "numero di membri non valido", *size);
            list.reserve(static_cast<std::size_t>(*size));
            for (int k = 0; k < *size; ++k) {
                auto member = reader.ReadInteger();
                if (!member)
                    return reader.status();
                if (*member < 1 || *member > *rowCount)
                    return CountError(reader, path, "membro non valido", *member);
                list.push_back(*member);
            }
        }
    }
    families = std::move(read);
    return Status::Success();
}

} // namespace

Status ReadFamiliesFile(const std::string& path, FamiliesFile& families, FamiliesScope scope) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status())
        return reader.status();
    return ReadFamilies(reader, path, families, scope);
}

Status ReadFamiliesText(std::string_view bytes, const std::string& path, FamiliesFile& families,
                        FamiliesScope scope) {
    ItemReader reader(SplitLines(bytes), path);
    return ReadFamilies(reader, path, families, scope);
}

std::string FamiliesFileText(const FamiliesFile& families) {
    std::string out;
    for (std::size_t i = 0; i < kFamiliesHeaderLines; ++i)
        AppendLine(out, i < families.header.size() ? families.header[i] : std::string());
    AppendLine(out, FormatNumberDot(static_cast<double>(families.rows.size())));
    for (const auto& row : families.rows) {
        for (double value :
             {row.polePlunge, row.poleAngle, row.familyPlunge, row.familyAngle, row.friction, row.cohesion})
            AppendLine(out, FormatNumberDot(value));
    }
    AppendLine(out, FormatNumberDot(families.familyCount));
    AppendLine(out, FormatNumberDot(families.maxAngle));
    for (int f = 0; f < families.familyCount; ++f) {
        const std::size_t index = static_cast<std::size_t>(f);
        const std::vector<int> none;
        const auto& list = index < families.members.size() ? families.members[index] : none;
        AppendLine(out, FormatNumberDot(static_cast<double>(list.size())));
        for (int member : list)
            AppendLine(out, FormatNumberDot(member));
    }
    return out;
}

Status WriteFamiliesFile(const std::string& path, const FamiliesFile& families) {
    return WriteFileAtomic(path, FamiliesFileText(families));
}

bool FrictionBelowRightAngle(double radians) {
    // Compared in units of the seventh decimal, as the file writes them.
    const double units = 1e7;
    return radians >= 0.0 && std::round(radians * units) < std::round(std::numbers::pi / 2 * units);
}

double DipFromPlunge(double plunge) {
    return 90.0 - plunge * 180.0 / std::numbers::pi;
}

double DipDirectionFromAngle(double angle) {
    return 90.0 - angle * 180.0 / std::numbers::pi;
}

double PlungeFromDip(double dip) {
    return (90.0 - dip) * std::numbers::pi / 180.0;
}

double AngleFromDipDirection(double dipDirection) {
    double angle = std::fmod((90.0 - dipDirection) * std::numbers::pi / 180.0, 2 * std::numbers::pi);
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    if (angle >= 2 * std::numbers::pi)
        angle = 0;
    return angle;
}

} // namespace orvelt::dataset
