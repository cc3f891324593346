// Test helper: runs blksafe's core on a copy of a fixture data set and reads the report back as the
// renderers would see it (lines, list rows and table rows).
#pragma once

#include "base/handover.h"
#include "base/textfile.h"
#include "blocks/blksafe/blksafe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace blksafe_test {

namespace fs = std::filesystem;

// Copies a fixture data set into a fresh temporary folder, writes a run request beside it, runs
// blksafe there and parses the resulting report text into lines, blocks, faces and vertex rows. A
// DataSetCopy owns its folder from construction until destruction, and Run only works after the
// constructor has copied the files and written the request. ReadReport is then given a path such
// as Path(".FOS") and relies on line order: a "BLOCCO" line opens a block, a "Faccia" line opens a
// face in the last block, and tab rows fill whichever block or face came last. Identity is handed
// to RunBlksafe as its text function and returns its input unchanged.
inline std::string Identity(std::string_view text) {
    return std::string(text);
}

// A fresh folder holding a copy of fixture `name` (files name.*) and temporan naming it.
struct DataSetCopy {
    fs::path folder;
    std::string base;

    explicit DataSetCopy(const std::string& name, const std::string& tag = {}) {
        // The folder name joins the process id and this object's address, so copies alive at the
        // same time, in one process or in parallel test processes, get separate folders;
        // remove_all then clears anything left under the same name.
        folder = fs::temp_directory_path() / ("blksafe_" + name + tag + "_" + std::to_string(::getpid()) +
                                              "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // ORVELT_SOURCE_DIR must be defined at build time; every entry of the fixture directory is
        // copied flat into the folder, and copy_file expects regular files.
        const fs::path source = fs::path(ORVELT_SOURCE_DIR) / "blocks/blksafe/tests/fixtures" / name;
        for (const auto& entry : fs::directory_iterator(source)) {
            fs::copy_file(entry.path(), folder / entry.path().filename());
        }
        // base is the fixture's own name inside the copy, with no extension; Path, Has, Read and
        // Write append one such as ".FOS".
        base = (folder / name).string();
        // The request points at base, which is where Run later finds the data set; a failure is
        // recorded but the constructor still completes.
        EXPECT_TRUE(orvelt::WriteRunRequest(orvelt::MakeRunRequest(base, 0), folder.string()).ok());
    }
    ~DataSetCopy() {
        // The error_code overload keeps the destructor from throwing when the folder cannot be
        // removed.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string Path(const std::string& ext) const { return base + ext; }
    bool Has(const std::string& ext) const { return fs::exists(Path(ext)); }
    void Write(const std::string& ext, const std::string& bytes) const {
        // ASSERT here leaves only this helper on failure, so the calling test carries on unless it
        // checks for a fatal failure.
        ASSERT_TRUE(orvelt::WriteFileAtomic(Path(ext), bytes).ok());
    }
    std::string Read(const std::string& ext) const {
        std::string bytes;
        EXPECT_TRUE(orvelt::ReadFileBytes(Path(ext), bytes).ok());
        return bytes;
    }
    orvelt::blksafe::BlksafeOutcome Run() const {
        return orvelt::blksafe::RunBlksafe(folder.string(), Identity);
    }
};

struct FaceReport {
    std::string area, dip, dipDirection, sliding;
    std::vector<std::array<std::string, 4>> vertices;
};

struct BlockReport {
    std::string volume, factor, bolt10, bolt13;
    std::vector<FaceReport> faces;
};

struct Report {
    std::vector<std::string> lines;
    std::vector<BlockReport> blocks;
};

// Splits on every tab and keeps empty cells, so n tabs give n + 1 cells: "a\t\tb" gives {"a", "",
// "b"}, and a row without a tab gives one cell.
inline std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = row.find('\t', start);
        cells.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

inline Report ReadReport(const std::string& path) {
    Report r;
    EXPECT_TRUE(orvelt::ReadTextLines(path, r.lines).ok());
    bool inTable = false;
    for (const std::string& line : r.lines) {
        // rfind with position 0 only matches at the start, so this is a prefix test; the report
        // must print a BLOCCO line before any Faccia line or tab row, since back() is used on the
        // vectors below.
        if (line.rfind("BLOCCO", 0) == 0) {
            r.blocks.emplace_back();
        } else if (line.rfind("Faccia", 0) == 0) {
            r.blocks.back().faces.emplace_back();
        } else if (line == "#STARTTABLE") {
            inTable = true;
        } else if (line == "#ENDTABLE") {
            inTable = false;
        } else if (line.find('\t') != std::string::npos) {
            const std::vector<std::string> c = Cells(line);
            if (inTable) {
                if (c[0] != "n.") {
                    r.blocks.back().faces.back().vertices.push_back({c[0], c[1], c[2], c[3]});
                }
                continue;
            }
            // Outside a table the label prefix picks the field and the second cell is its value;
            // face labels fill the last face of the last block, and any other label is ignored.
            BlockReport& b = r.blocks.back();
            if (c[0].rfind("Volume", 0) == 0)
                b.volume = c[1];
            else if (c[0].rfind("Fattore", 0) == 0)
                b.factor = c[1];
            else if (c[0].rfind("Tiro necessario per FS=1.0", 0) == 0)
                b.bolt10 = c[1];
            else if (c[0].rfind("Tiro necessario per FS=1.3", 0) == 0)
                b.bolt13 = c[1];
            else if (c[0].rfind("Area", 0) == 0)
                b.faces.back().area = c[1];
            else if (c[0].rfind("Inclinazione", 0) == 0)
                b.faces.back().dip = c[1];
            else if (c[0].rfind("Immersione", 0) == 0)
                b.faces.back().dipDirection = c[1];
            else if (c[0].rfind("Scivolamento", 0) == 0)
                b.faces.back().sliding = c[1];
        }
    }
    return r;
}

} // namespace blksafe_test
