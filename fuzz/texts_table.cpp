// A text-table file: loaded from the input's bytes, sorted, and searched for every key.
#include "base/numbers.h"
#include "fuzz/fuzz_support.h"
#include "texts/texttable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    TextTable table;
    try {
        table.LoadText(fuzz::AsText(data, size), "texts01.txt");
    } catch (const TextTableError&) {
        return 0;
    }
    table.SortTexts();
    for (int n = 1; n <= table.RecordCount(); ++n) {
        // Every key is found (some record with the same key: equal keys are in no defined order).
        const std::string& key = table.Record(n).columns[0];
        auto found = table.Find(key);
        if (!key.empty() && key == TrimBlanks(key) && (!found || table.Key(*found) != table.Key(n)))
            std::abort();
    }
    return 0;
}
