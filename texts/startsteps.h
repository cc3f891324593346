// The start-up steps every program takes in the same way, whether it starts with the window system
// (InitLanguage) or without it (InitLanguageBatch). Each returns the message of a failure that ends
// the program, or an empty string; the caller shows it and ends in its own way.
#pragma once

#include "base/status.h"
#include "texts/translate.h"

#include <functional>
#include <string>

namespace orvelt {

// The pending update: the update program "utility<nn>" of the program folder runs (through
// runProgram), the files it left in tempqn are installed, and it is deleted whatever happened, so a
// failed update is not tried again at every start. `updated` tells whether there was one.
std::string RunPendingUpdate(const std::string& programFolder, const std::string& nn,
                             const std::function<void(const std::string&)>& runProgram, bool& updated);

// The message for a language.cfg that is missing or names no language.
std::string LanguageFileMessage(const std::string& programFolder);

// Once the language code is in `state`: the data folders of an update, the language suffix and the
// text tables texts01.txt and texts<nn>.txt.
std::string LoadLanguageTexts(LanguageState& state, const std::string& programFolder, const std::string& nn,
                              bool updated);

// The last step of an update: the last-folder file for the chosen language.
std::string FinishUpdate(const std::string& programFolder, const std::string& languageSuffix);

// The text that a program cannot be started, naming it, and what to do (in the chosen language).
std::string CannotStartMessage(const std::string& program);

// What to do about a program that a signal ended (SignalEnd) or that ended with a status and said
// nothing (ExitStatusEnd), by its cause: the advice line of its box, in the chosen language. With
// `blocks` it is worded for the block calculation, otherwise for the command the user gave.
std::string ProgramEndAdvice(const Status& reason, bool blocks);

// The text of a program that a signal ended (`signal` as SignalEnd gives it): the program by its
// file name, what ended it, and what to do about that, in the chosen language.
std::string ProgramEndedMessage(const Status& signal);

} // namespace orvelt
