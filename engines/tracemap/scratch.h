// The two private copies a run keeps: the traces as read (`TraceCopy`) and the node graph as the
// latest build made it (`GraphCopy`). In memory for the tests, in files for the program.
#pragma once

#include "engines/tracemap/types.h"

#include <optional>
#include <string>
#include <vector>

namespace orvelt::tracemap {

class ScratchStore {
public:
    virtual ~ScratchStore() = default;
    virtual bool SaveTraces(const std::vector<Trace>& traces) = 0;
    virtual std::optional<std::vector<Trace>> LoadTraces() = 0;
    virtual bool SaveGraph(const NodeGraph& graph) = 0;
    virtual std::optional<NodeGraph> LoadGraph() = 0;
};

class MemoryScratch final : public ScratchStore {
public:
    bool SaveTraces(const std::vector<Trace>& traces) override;
    std::optional<std::vector<Trace>> LoadTraces() override;
    bool SaveGraph(const NodeGraph& graph) override;
    std::optional<NodeGraph> LoadGraph() override;

private:
    std::optional<std::vector<Trace>> traces_;
    std::optional<NodeGraph> graph_;
};

// Two text files, each rewritten from its start and read back from its start; numbers in their
// shortest exact form. Both are removed when the store ends.
class FileScratch final : public ScratchStore {
public:
    FileScratch(std::string tracePath, std::string graphPath);
    ~FileScratch() override;
    FileScratch(const FileScratch&) = delete;
    FileScratch& operator=(const FileScratch&) = delete;

    // A store with two new names in the system's temporary folder.
    static FileScratch InTemporaryFolder();

    bool SaveTraces(const std::vector<Trace>& traces) override;
    std::optional<std::vector<Trace>> LoadTraces() override;
    bool SaveGraph(const NodeGraph& graph) override;
    std::optional<NodeGraph> LoadGraph() override;

    const std::string& tracePath() const { return tracePath_; }
    const std::string& graphPath() const { return graphPath_; }

private:
    std::string tracePath_;
    std::string graphPath_;
};

} // namespace orvelt::tracemap
