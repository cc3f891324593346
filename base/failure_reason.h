// The reason a program of a chain gives when it fails, for the program that started it: a small
// file named by the environment variable ORVELT_REASON, which RunAndWait sets for each run. It holds
// a Status whole (its kind, file, line, item, Italian reason and detail), so that the starting
// program shows it in the user's language. Standard library only.
#pragma once

#include "base/status.h"

#include <optional>
#include <string>

namespace orvelt {

inline constexpr const char* kFailureReasonVariable = "ORVELT_REASON";

// Text of the reason file: one line each for the kind (its number), the file, the line, the item,
// the reason and the detail; line ends inside a field become blanks.
std::string FailureReasonText(const Status& status);
// The Status of a reason file's text; nullopt when it holds none.
std::optional<Status> ParseFailureReason(std::string_view text);

// Leaves `status` in the file named by ORVELT_REASON, when that variable is set (else nothing).
void LeaveFailureReason(const Status& status);
// A failure that is no file operation: the Italian reason (a key of the text table), with the file
// and the item it concerns.
void LeaveFailureReason(StatusCode code, const std::string& path, const std::string& item,
                        const std::string& reason);

// A program that has shown its failure to the user itself leaves this instead of a reason: the
// program that started it then adds no message of its own. Read back as a Status whose code is Ok,
// its detail the text shown (line ends kept), so that the starting program can record why the step
// ended. `answer`: what was shown is an outcome and no failure (no block forms), read back with the
// reason kShownAnswer.
inline constexpr const char* kShownAnswer = "answer";
void LeaveFailureShown(const std::string& shown = {}, bool answer = false);
// True for the reason a program leaves with LeaveFailureShown.
inline bool FailureShown(const std::optional<Status>& reason) { return reason && reason->ok(); }

// A program the user left before it wrote anything (no failure: nothing was asked of it yet) leaves
// this: the program that started it tells that the step was not done. Read back as a Status whose
// code is Ok and whose reason is kLeftByUser.
inline constexpr const char* kLeftByUser = "left";
void LeaveLeftByUser();
inline bool LeftByUser(const std::optional<Status>& reason) {
    return reason && reason->ok() && reason->reason == kLeftByUser;
}

// The reason left in `path`; nullopt when there is none.
std::optional<Status> ReadFailureReason(const std::string& path);

} // namespace orvelt
