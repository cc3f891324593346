// The answer queue and the transcript of the scripted mode (no Qt here).
#include "platform/script.h"

#include "base/textfile.h"
#include "platform/charset.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orvelt::platform {

namespace {

// An unset variable and one set to an empty string both give nullopt, so an empty ORVELT_UI_SCRIPT
// leaves scripted mode off, just as unsetting it does.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// A field of the transcript: UTF-8, line ends as \n, tabs as \t.
std::string LogField(std::string_view shown) {
    std::string out;
    const std::string utf8 = ShownTextToUtf8(shown);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // A CR followed by LF counts as one line end, so the five bytes of "a\r\nb" come out as a,
        // backslash, n, b; a lone CR also becomes \n.
        if (c == '\r') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                ++i;
            }
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

void AnchorScriptPaths() {
    for (const char* name : {"ORVELT_UI_SCRIPT", "ORVELT_UI_LOG"}) {
        const auto value = Env(name);
        // A value starting with '/' is already absolute and is left alone. Set to
        // "sub/../transcript.txt" in folder /w, it becomes /w/transcript.txt, because
        // lexically_normal collapses "sub/..".
        if (value && !value->empty() && (*value)[0] != '/') {
            std::error_code error;
            const std::filesystem::path absolute =
                std::filesystem::absolute(*value, error).lexically_normal();
            // If absolute() fails, the variable keeps its relative value.
            if (!error) {
                // The last argument 1 overwrites the variable, so programs started later inherit
                // the absolute path.
                setenv(name, absolute.c_str(), 1);
            }
        }
    }
}

bool ScriptedMode() {
    return Env("ORVELT_UI_SCRIPT").has_value();
}

std::optional<std::string> TakeScriptLine() {
    const auto script = Env("ORVELT_UI_SCRIPT");
    if (!script) {
        return std::nullopt;
    }
    std::string bytes;
    // A missing or unreadable file and an empty one both give nullopt, so callers treat all three
    // as an empty queue.
    if (!ReadFileBytes(*script, bytes).ok() || bytes.empty()) {
        return std::nullopt;
    }
    // Only the first '\n' splits. For "Yes\nNo\n" the line is "Yes" and the rest is "No\n"; for
    // "Yes" with no newline the rest is empty.
    const std::size_t end = bytes.find('\n');
    std::string line = bytes.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : bytes.substr(end + 1);
    // The trailing CR is dropped, so a file with CRLF ends answers the same as one with LF ends.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // Rewrite the rest by rename, so the next process finds the queue without this line.
    if (!WriteFileAtomic(*script, rest).ok()) {
        // If the line were not removed, the next taker would read the same answer again, so the
        // process ends with status 3 instead.
        std::fprintf(stderr, "cannot rewrite the answer file %s\n", script->c_str());
        std::fflush(nullptr);
        std::quick_exit(kMissingAnswerExitStatus); // runs the at_quick_exit clean-ups
    }
    // The file holds UTF-8, and callers get the suite's Windows-1252.
    return Utf8ToCp1252(line);
}

void LogInteraction(std::string_view kind, std::string_view title, std::string_view text,
                    std::string_view answer) {
    const auto log = Env("ORVELT_UI_LOG");
    if (!log) {
        return;
    }
    // The file is opened in append mode on each call, so lines from successive processes pile up
    // in order. If the file cannot be opened, nothing is written.
    std::ofstream out(*log, std::ios::binary | std::ios::app);
    out << LogField(kind) << '\t' << LogField(title) << '\t' << LogField(text) << '\t' << LogField(answer)
        << '\n';
}

void EndForMissingAnswer(std::string_view kind, std::string_view title, std::string_view text) {
    // Logging first lets the transcript name the question that found no answer.
    LogInteraction(kind, title, text, "<none>");
    std::fprintf(stderr, "no scripted answer for %s \"%s\"\n", std::string(kind).c_str(),
                 ShownTextToUtf8(title).c_str());
    // std::quick_exit does not flush stdio buffers, so every stream is flushed before it.
    std::fflush(nullptr);
    std::quick_exit(kMissingAnswerExitStatus); // runs the at_quick_exit clean-ups
}

std::optional<std::string> ScriptedAnswer(std::string_view kind, std::string_view title,
                                          std::string_view text) {
    if (!ScriptedMode()) {
        return std::nullopt;
    }
    auto answer = TakeScriptLine();
    if (!answer) {
        // This call does not return, so *answer below always has a value.
        EndForMissingAnswer(kind, title, text);
    }
    // The answer is logged as the Windows-1252 line, and LogField turns it back into UTF-8.
    LogInteraction(kind, title, text, *answer);
    return answer;
}

} // namespace orvelt::platform
