// Small shared routines: numbers to text with a point, numbers by a "#" mask, DOS accented letters
// to Windows-1252, and exchange of two values.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvelt::plot {

// The number with a point as decimal separator whatever the locale: at most seven decimals (rounded
// there), no thousands separator, no trailing zeros or point; "0" before a leading point of a
// positive number, none after a minus sign (-0.5 gives "-.5"). A negative number that rounds to zero
// gives "0", never a lone "-".
std::string FormatNumberDot(double value);

// The number as fixed-width text laid out by a mask of '#' with at most one '.' ("####.###"): rounded
// to the mask's decimals with halves going up, integer part right-aligned in the mask's integer width.
// An integer part wider than the integer width stays whole and the decimals are cut to the mask's
// length; one wider than the whole mask is written alone, without decimals.
std::string FormatByMask(double value, std::string_view mask);

// Replaces, in place, the 34 accented letters of code page 437 by the same letters of Windows-1252.
void OemToAnsiText(std::string& text);

// Exchanges two values.
template <typename T> void Swap(T& a, T& b) {
    T kept = std::move(a);
    a = std::move(b);
    b = std::move(kept);
}

} // namespace orvelt::plot
