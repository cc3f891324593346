// The families file B.FAM in both reading scopes, read from the input's bytes and written back.
#include "dataset/familiesfile.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt::dataset;
    const std::string_view text = orvelt::fuzz::AsText(data, size);
    for (FamiliesScope scope : {FamiliesScope::Whole, FamiliesScope::ThroughFamilyCount}) {
        FamiliesFile families;
        if (!ReadFamiliesText(text, "B.FAM", families, scope).ok())
            continue;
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
