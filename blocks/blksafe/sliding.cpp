#include "blocks/blksafe/sliding.h"

#include <charconv>
#include <vector>

namespace orvelt::blksafe {

namespace {

SlidingDecision Fall(int planeCount, bool invalid) {
    SlidingDecision d;
    d.mode = SlidingMode::Fall;
    d.planeCount = planeCount;
    d.invalidCode = invalid;
    return d;
}

SlidingDecision OnePlane(int family) {
    SlidingDecision d;
    d.mode = SlidingMode::OnePlane;
    d.family1 = family;
    d.planeCount = 1;
    return d;
}

SlidingDecision TwoPlanes(int a, int b) {
    SlidingDecision d;
    d.mode = SlidingMode::TwoPlanes;
    d.family1 = a < b ? a : b;
    d.family2 = a < b ? b : a;
    d.planeCount = 2;
    return d;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One digit a family (up to nine families).
SlidingDecision DecodeDigits(std::string_view code, int familyCount) {
    const int planes = static_cast<int>(code.size());
    if (planes == 1) {
        if (code[0] == '0') {
            return Fall(1, false);
        }
        const int k = IsDigit(code[0]) ? code[0] - '0' : 0;
        return (k >= 1 && k <= familyCount) ? OnePlane(k) : Fall(1, true);
    }
    if (planes == 2 && IsDigit(code[0]) && IsDigit(code[1])) {
        const int a = code[0] - '0';
        const int b = code[1] - '0';
        if (a >= 1 && b >= 1 && a <= familyCount && b <= familyCount && a != b) {
            return TwoPlanes(a, b);
        }
    }
    return Fall(planes, true);
}

// The code as the number 10 i + j (ten families or more).
SlidingDecision DecodeNumber(std::string_view code, int familyCount) {
    for (char c : code) {
        if (!IsDigit(c)) {
            return Fall(1, true);
        }
    }
    long long value = 0;
    const auto result = std::from_chars(code.data(), code.data() + code.size(), value);
    if (result.ec != std::errc() || result.ptr != code.data() + code.size()) {
        return Fall(1, true);
    }
    if (value == 0) {
        return Fall(1, false);
    }
    std::vector<SlidingDecision> readings;
    if (value <= familyCount) {
        readings.push_back(OnePlane(static_cast<int>(value)));
    }
    for (int i = 1; i <= familyCount; ++i) {
        const long long j = value - 10LL * i;
        if (j > i && j <= familyCount) {
            readings.push_back(TwoPlanes(i, static_cast<int>(j)));
        }
    }
    return readings.size() == 1 ? readings.front() : Fall(1, true);
}

} // namespace

SlidingDecision DecodeSlidingCode(std::string_view code, int familyCount) {
    if (code.empty()) {
        return Fall(0, false);
    }
    return familyCount <= 9 ? DecodeDigits(code, familyCount) : DecodeNumber(code, familyCount);
}

} // namespace orvelt::blksafe
