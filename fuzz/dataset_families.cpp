// The families file B.FAM in both reading scopes, read from the input's bytes and written back.
#include "dataset/familiesfile.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt::dataset;
    const std::string_view text = orvelt::fuzz::AsText(data, size);
    for (FamiliesScope scope : {FamiliesScope::Whole, FamiliesScope::ThroughFamilyCount}) {
        FamiliesFile families;
        FamiliesReadable readable;
        if (!ReadFamiliesText(text, "B.FAM", families, scope, &readable).ok()) {
            // What a refused file still gives the families editor: its families within its rows,
            // and, with its member lists, a file that reads back whole once written.
            const FamiliesFile& given = readable.file;
            if (readable.familiesRead &&
                (given.familyCount < 0 || given.familyCount > static_cast<int>(given.rows.size())))
                std::abort();
            for (const RefusedValue& value : readable.refused)
                if (value.row < 1 || value.row > given.rows.size() || value.column < 1 || value.column > 6)
                    std::abort();
            FamiliesFile again;
            if (readable.membersRead && !ReadFamiliesText(FamiliesFileText(given), "B.FAM", again).ok())
                std::abort();
            continue;
        }
        if (families.rows.size() > static_cast<std::size_t>(kMaxFamilyRows) || families.familyCount > kMaxFamilyRows)
            std::abort();
        for (const auto& row : families.rows) {
            DipFromPlunge(row.polePlunge);
            DipDirectionFromAngle(row.poleAngle);
            AngleFromDipDirection(DipDirectionFromAngle(row.familyAngle));
        }
        (void)FamiliesFileText(families);
    }
    return 0;
}
