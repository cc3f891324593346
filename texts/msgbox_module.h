// The entry of the message-box module (orvelt_msgbox.so) that the batch programs load with dlopen
// when, and only when, they must show a message box.
#pragma once

#include <cstddef>

// Shows platform::MessageBox(text, title, icon, buttons) (scripted answers included), starting the
// window system first when the process has none, with Qt's own texts in the language of
// languageCode (1 to 6). Texts are Windows-1252, given with their sizes so that a NUL inside one
// (from a damaged file) does not cut it; icon and buttons are the values of platform::MsgIcon and
// platform::MsgButtons. The name of the button chosen is copied into answer (answerSize bytes).
using MessageBoxEntry = void (*)(const char* text, std::size_t textSize, const char* title,
                                 std::size_t titleSize, int icon, int buttons, int languageCode, char* answer,
                                 std::size_t answerSize);
inline constexpr const char* kMessageBoxEntryName = "orvelt_message_box";
