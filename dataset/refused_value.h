// A value of a data-set file that its reader refuses, named so that an editor can show the rest.
#pragma once

#include <cstddef>
#include <string>

namespace orvelt::dataset {

// A value that does not read as its file gives it ("45,5", "abc", "1e400", an angle out of range).
struct RefusedValue {
    std::size_t line = 0;         // line of the file, from 1
    int column = 0;               // value of its record or row, from 1 (survey: 1 to 7; families: 1 to 6)
    std::string token;            // as it stands in the file
    const char* reason = nullptr; // why, in Italian (a key of the text table)
    std::size_t row = 0;          // families: the row, from 1 (the survey's record is its line less the header)
};

} // namespace orvelt::dataset
