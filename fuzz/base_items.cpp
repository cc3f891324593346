// The item reader of base/ and the number texts under it: the first byte chooses the sequence of
// reads, the rest is the file.
#include "base/fixedcol.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    if (size == 0)
        return 0;
    unsigned choice = data[0];
    const std::string_view text = fuzz::AsText(data + 1, size - 1);

    ItemReader reader(SplitLines(text), "fuzz");
    // At most one read per input byte: every read consumes at least one line or item, or fails.
    for (std::size_t step = 0; step <= text.size() && reader.status().ok(); ++step) {
        switch ((choice + step) % 7) {
        case 0: reader.ReadLine(); break;
        case 1: reader.ReadText(); break;
        case 2: reader.ReadNumber(); break;
        case 3: reader.ReadInteger(); break;
        case 4: reader.ReadRecord(choice % 5); break;
        case 5: reader.ReadRecordInteger(); break;
        case 6: reader.SkipLines(choice % 3); break;
        }
        if (reader.AtEnd())
            break;
        choice = choice * 31 + 7;
    }

    // A number read is a finite number.
    if (auto value = ParseNumber(text); value && !std::isfinite(*value))
        std::abort();
    if (!std::isfinite(NumericPrefix(text)))
        std::abort();
    ParseInteger(text);
    ParseDigitColumns(text, data[0] % 40);
    return 0;
}
