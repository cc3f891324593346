// What each file of a data set rests on. The user's own inputs (survey, families, face, titles)
// rest on nothing; the block-pyramid code rests on the families it has a digit for; the maps rest on
// the survey, the families, the face and the code; the blocks on the maps, the families, the face and
// the code; the cluster report on the survey and the families it reports. A command that writes
// some of these removes what rests on them, so that no result outlives the inputs it was made from.
// Standard library only.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace orvelt::dataset {

enum class DataSetPart { Survey, Titles, Families, Face, Code, Maps, Blocks, ClusterReport };

// The extension of the block calculation's record of how its last run ended (part of the blocks).
inline constexpr const char* kBlockRunRecordExtension = ".BLK";

// The family editor's scratch copy of the families file, there only while it is rewritten.
inline constexpr const char* kFamiliesScratchExtension = ".TMP";

// The files of a part, by extension as the programs write them.
const std::vector<std::string>& PartExtensions(DataSetPart part);

// Every file a data set may hold: the files of every part and the families' scratch copy.
const std::vector<std::string>& DataSetExtensions();

// The parts `part` rests on directly.
const std::vector<DataSetPart>& RestsOn(DataSetPart part);

// The parts that rest, directly or through others, on any of `written`, the written ones left out,
// in the order of DataSetPart.
std::vector<DataSetPart> PartsRestingOn(std::initializer_list<DataSetPart> written);

// Their files' extensions, part after part.
std::vector<std::string> ExtensionsRestingOn(std::initializer_list<DataSetPart> written);

} // namespace orvelt::dataset
