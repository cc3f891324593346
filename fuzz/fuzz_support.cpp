#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace orvelt::fuzz {

std::vector<std::optional<std::string_view>> SplitFiles(std::string_view input, std::size_t count) {
    std::vector<std::optional<std::string_view>> parts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t cut = input.find(kFileSeparator);
        if (cut == std::string_view::npos || i + 1 == count) {
            parts[i] = input;
            break;
        }
        parts[i] = input.substr(0, cut);
        input.remove_prefix(cut + 1);
    }
    return parts;
}

namespace {

class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvelt-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder: " + pattern);
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    return scratch.path();
}

std::string PutScratchFile(const std::string& name, std::optional<std::string_view> bytes) {
    const std::string path = ScratchFolder() + "/" + name;
    if (!bytes) {
        std::remove(path.c_str());
        return path;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out)
        std::abort(); // the target cannot test anything without its file
    return path;
}

} // namespace orvelt::fuzz
