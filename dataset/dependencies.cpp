/*
 * Maps each data-set part to its file extensions and to the parts it rests on directly, and from
 * those finds every part a write leaves stale. kParts fixes the enumeration order of every result.
 * The lists are function-local statics built on first use and returned by reference, so callers
 * must not keep them past program end.
 */
#include "dataset/dependencies.h"

#include <algorithm>
#include <array>

namespace orvelt::dataset {

namespace {

// Every enumerator in declaration order; iterating it gives the DataSetPart order that
// PartsRestingOn and DataSetExtensions keep.
constexpr std::array kParts = {DataSetPart::Survey, DataSetPart::Titles, DataSetPart::Families,
                               DataSetPart::Face,   DataSetPart::Code,   DataSetPart::Maps,
                               DataSetPart::Blocks, DataSetPart::ClusterReport};

} // namespace

const std::vector<std::string>& PartExtensions(DataSetPart part) {
    static const std::vector<std::string> survey = {".ril"}, titles = {".tit"}, families = {".FAM"}, face = {".PAR"},
                                          code = {".RJP"}, maps = {".tri", ".tro", ".p", ".mr", ".MPT"},
                                          blocks = {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR",
                                                    kBlockRunRecordExtension},
                                          report = {".TBF"};
    switch (part) {
    case DataSetPart::Survey: return survey;
    case DataSetPart::Titles: return titles;
    case DataSetPart::Families: return families;
    case DataSetPart::Face: return face;
    case DataSetPart::Code: return code;
    case DataSetPart::Maps: return maps;
    case DataSetPart::Blocks: return blocks;
    case DataSetPart::ClusterReport: return report;
    }
    // Reached only for a value outside the enumerators, so that a reference is returned on every
    // path.
    return report;
}

const std::vector<std::string>& DataSetExtensions() {
    static const std::vector<std::string> all = [] {
        // The scratch extension comes first, then each part's extensions in kParts order.
        std::vector<std::string> extensions = {kFamiliesScratchExtension};
        for (const DataSetPart part : kParts)
            for (const std::string& extension : PartExtensions(part)) extensions.push_back(extension);
        return extensions;
    }();
    return all;
}

const std::vector<DataSetPart>& RestsOn(DataSetPart part) {
    using P = DataSetPart;
    // Survey, Titles, Families and Face all get the empty list through the default case.
    static const std::vector<P> none, code = {P::Families}, maps = {P::Survey, P::Families, P::Face, P::Code},
                                      blocks = {P::Maps, P::Families, P::Face, P::Code},
                                      report = {P::Survey, P::Families};
    switch (part) {
    case P::Code: return code;
    case P::Maps: return maps;
    case P::Blocks: return blocks;
    case P::ClusterReport: return report;
    default: return none;
    }
}

std::vector<DataSetPart> PartsRestingOn(std::initializer_list<DataSetPart> written) {
    const auto isWritten = [&written](DataSetPart p) {
        return std::find(written.begin(), written.end(), p) != written.end();
    };
    // What has changed: the written parts, then everything resting on a changed part, until no
    // part is added.
    std::vector<DataSetPart> changed(written);
    // Passes repeat until one adds nothing, and a part later in kParts already sees additions made
    // earlier in the same pass. Writing Survey adds Maps, then Blocks (which rests on Maps), then
    // ClusterReport, all in the first pass; the second pass adds nothing and ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const DataSetPart part : kParts) {
            if (std::find(changed.begin(), changed.end(), part) != changed.end()) continue;
            const auto& on = RestsOn(part);
            if (std::any_of(on.begin(), on.end(), [&changed](DataSetPart p) {
                    return std::find(changed.begin(), changed.end(), p) != changed.end();
                })) {
                changed.push_back(part);
                grew = true;
            }
        }
    }
    std::vector<DataSetPart> resting;
    // Filtering through kParts keeps the enumeration order, drops every written part and yields no
    // duplicates even when written repeats a part.
    for (const DataSetPart part : kParts)
        if (!isWritten(part) && std::find(changed.begin(), changed.end(), part) != changed.end())
            resting.push_back(part);
    return resting;
}

std::vector<std::string> ExtensionsRestingOn(std::initializer_list<DataSetPart> written) {
    std::vector<std::string> extensions;
    // Extensions follow part order, each part's in PartExtensions order. An empty written list
    // gives no extensions.
    for (const DataSetPart part : PartsRestingOn(written))
        for (const std::string& extension : PartExtensions(part)) extensions.push_back(extension);
    return extensions;
}

} // namespace orvelt::dataset
