// blkgeom's whole run on one data set: the convex blocks file B.cvx, then (after the file
// separator) the face parameters B.PAR; without a second part a face of dip 80 and dip direction
// 120 stands in. A file the reader takes holds as many blocks as its end records say formed, every
// corner within the block programs' limit, and the viewer takes it too; one it refuses for a corner
// beyond the limit or an end record at odds with its group, the viewer refuses at the same line for
// the same reason. A run that succeeds leaves a wire frame B.FAC that blksafe reads back, every
// number finite; a run that fails leaves no B.FAC.
#include "base/handover.h"
#include "base/textfile.h"
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/inputs.h"
#include "fuzz/fuzz_support.h"
#include "solidview/solidview_core.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

// The blocks the end records of a file say formed: the sum of the second fields of its lines of
// three whole numbers the first of which is -1000000 (counted here from the bytes, apart from the
// reader). nullopt when such a field does not fit a long long.
std::optional<long long> FormedByEndRecords(std::string_view text) {
    long long formed = 0;
    for (const std::string& line : orvelt::SplitLines(text)) {
        std::vector<std::string> tokens;
        std::string token;
        for (const char c : line + " ") {
            if (c == ' ' || c == '\t' || c == '\r') {
                if (!token.empty())
                    tokens.push_back(token);
                token.clear();
            } else {
                token += c;
            }
        }
        if (tokens.size() != 3)
            continue;
        long long values[3];
        bool whole = true;
        for (int i = 0; i < 3 && whole; ++i) {
            const std::string& t = tokens[static_cast<std::size_t>(i)];
            const std::size_t digits = (t[0] == '-' || t[0] == '+') ? 1 : 0;
            whole = t.size() > digits && t.find_first_not_of("0123456789", digits) == std::string::npos;
            if (!whole)
                break;
            errno = 0;
            char* end = nullptr;
            values[i] = std::strtoll(t.c_str(), &end, 10);
            if (errno == ERANGE)
                return std::nullopt;
        }
        if (whole && values[0] == -1000000)
            formed += values[1];
    }
    return formed;
}

// The line a refusal of the reader names (its detail starts with it), 0 when it names none.
std::size_t RefusedLine(const orvelt::geometry::ConvexBlocksError& error) {
    return static_cast<std::size_t>(std::strtoull(error.detail().c_str(), nullptr, 10));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    static const bool requested =
        WriteRunRequest(MakeRunRequest(fuzz::ScratchFolder() + "/B", 1), fuzz::ScratchFolder()).ok();
    fuzz::Require(requested);
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 2);
    const std::string cvx = fuzz::PutScratchFile("B.cvx", parts[0]);
    fuzz::PutScratchFile("B.PAR", parts[1] ? *parts[1] : std::string_view("2.7\r\n0\r\n80\r\n120\r\n40\r\n20\r\n"));
    const std::string fac = fuzz::ScratchFolder() + "/B.FAC";

    // The reader alone, as before the run, and the viewer's reader of the same file.
    solidview::BlockBox box;
    const Status viewed = solidview::ReadBlockBox(cvx, box);
    try {
        const auto blocks = geometry::ReadConvexBlocks(cvx);
        for (const auto& block : blocks)
            for (const auto& face : block.faces)
                for (const auto& v : face.vertices)
                    fuzz::Require(geometry::WithinCoordinateLimit(v.x) && geometry::WithinCoordinateLimit(v.y) &&
                                  geometry::WithinCoordinateLimit(v.z));
        const auto formed = FormedByEndRecords(parts[0].value_or(""));
        fuzz::Require(formed && *formed == static_cast<long long>(blocks.size()));
        fuzz::Require(viewed.ok());
    } catch (const geometry::ConvexBlocksError& error) {
        const std::string_view reason = error.reason();
        if (reason == geometry::kBeyondCoordinateLimit || reason == geometry::kCvxHeldDiffers ||
            reason == geometry::kCvxExpectedDiffers) {
            fuzz::Require(viewed.code == StatusCode::Malformed && viewed.line == RefusedLine(error) &&
                          viewed.reason == reason);
        }
    }

    const blkgeom::RunOutcome outcome = blkgeom::RunBlkgeom(fuzz::ScratchFolder());
    if (!outcome.ok) {
        fuzz::Require(!fuzz::Exists(fac));
        return 0;
    }
    fuzz::Require(fuzz::Exists(fac));
    std::vector<std::string> lines;
    fuzz::Require(ReadTextLines(fac, lines).ok());
    const blksafe::Translator same = [](std::string_view text) { return std::string(text); };
    try {
        // The reader refuses a number that is not finite.
        blksafe::ParseWireFrame(lines, fac, same);
    } catch (const blksafe::BlksafeFailure&) {
        fuzz::Require(false);
    }
    blkgeom::RemoveWireFrame(fuzz::ScratchFolder(), fuzz::ScratchFolder() + "/B");
    return 0;
}
