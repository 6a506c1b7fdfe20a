// Fuzz target of the game's record mappings: any bytes are read as a record graph and handed
// to each of the four files' mappings (saved game, custom game, best score, achievements).
// A mapping either refuses the graph with a message, or gives a record that writes, reads
// back and maps again to the same bytes; an accepted custom game is within the editor's
// limits.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "persistence/AchievementRecords.h"
#include "persistence/CustomGameConfig.h"
#include "persistence/HighScoreRecord.h"
#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

std::vector<uint8_t> BytesOf(const NrbfValue& graph) {
    auto written = NrbfWriter::Write(graph);
    if (!written) std::abort();
    return *written;
}

// The record `Mapping` takes from `graph`, written, read back and taken again, writes the same.
template <class Mapping>
void CheckRoundTrip(const NrbfValue& graph) {
    auto record = Mapping::FromNrbf(graph);
    if (!record) {
        if (record.Error().empty()) std::abort();
        return;
    }
    std::vector<uint8_t> bytes = BytesOf(Mapping::ToNrbf(*record));
    auto reread = NrbfReader::Read(bytes);
    if (!reread) std::abort();
    auto again = Mapping::FromNrbf(*reread);
    if (!again) std::abort();
    if (BytesOf(Mapping::ToNrbf(*again)) != bytes) std::abort();
}

void CheckCustomGameLimits(const NrbfValue& graph) {
    auto config = CustomGameConfig::FromNrbf(graph);
    if (!config) return;
    using C = CustomGameConfig;
    if (config->NTotalThreats < C::kMinTotalThreats ||
        config->NTotalThreats > C::kMaxTotalThreats ||
        config->NInitialThreats < C::kMinInitialThreats ||
        config->NInitialThreats > C::kMaxInitialThreats ||
        config->NDontPanics < C::kMinDontPanics || config->NDontPanics > C::kMaxDontPanics ||
        config->ExcludedEnemies.size() > C::kMaxExcludedEnemies) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto read = NrbfReader::Read(std::span<const uint8_t>(data, size));
    if (!read) return 0;
    CheckRoundTrip<SerializationManager>(*read);
    CheckRoundTrip<CustomGameConfig>(*read);
    CheckRoundTrip<HighScoreRecord>(*read);
    CheckRoundTrip<AchievementRecords>(*read);
    CheckCustomGameLimits(*read);
    return 0;
}
