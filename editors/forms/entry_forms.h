// The two generic entry forms of orvelt32 (Qt face of the models in editors/core):
//   base1     the field form (masks of kind 1);
//   base2_32  the grid form (masks of kinds 2, 3 and 4).
// Scripted answers (kind form:base1 / form:base2_32): see editors/core/answers.h, e.g.
//   base1:    "0|Titolo 1|Titolo 2||Titolo 4"   values of fields 1.. then button (0 confirm, 1 cancel)
//   base2_32: "0|45;120;1;2;3;30;15|60;200"      rows (cells by ";") then button
#pragma once

#include "editors/core/exchange.h"

#include <vector>

#include <optional>
#include <string>

class QString;
class QWidget;

namespace orvelt::editors {

// Shows the form of the current mask's kind modally over `parent`; the ShowMask form runner.
// helpContextIds: HelpContextIds of the main program (topics of F1 and the help buttons).
// False when the form could not be built (a grid handed more than 500 rows, an unknown kind).
bool RunEntryForm(DialogExchange& exchange, QWidget* parent, const std::vector<int>& helpContextIds);

// The first character of `text` that Windows-1252 cannot hold, named by its code ("U+03A9");
// nullopt when every character fits.
std::optional<std::string> UnencodableCharacter(const QString& text);
// Shows the refusal of such a character (titled `title`) and returns true; false when all fit.
bool RefuseUnencodable(const QString& text, const std::string& title);

} // namespace orvelt::editors
