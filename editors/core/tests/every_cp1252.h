// Test text: every character of Windows-1252 but the control characters (and the five codes it
// leaves undefined), in order.
#pragma once

#include <string>

inline std::string EveryCp1252Character() {
    std::string text;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D)
            text += static_cast<char>(c);
    return text;
}
