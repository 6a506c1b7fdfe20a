#include "persistence/HighScoreRecord.h"

#include <ctime>
#include <string>

#include "platform/IDataFolder.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace {

std::string TimeOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

NrbfValue HighScoreRecord::ToNrbf(int32_t highScore) {
    return NrbfValue::Object(NrbfClass(kClassName, std::string(NrbfLibrary::kGame))
                                 .Add("HighScore", NrbfValue::Int32(highScore)));
}

NrbfResult<int32_t> HighScoreRecord::FromNrbf(const NrbfValue& root) {
    const NrbfClass* record = root.AsClass();
    if (record == nullptr || record->ClassName() != kClassName) {
        return NrbfFailure{std::string("the root is not a ") + kClassName};
    }
    std::optional<int32_t> highScore = record->GetInt32("HighScore");
    if (!highScore) return NrbfFailure{"the best score has no Int32 member HighScore"};
    return *highScore;
}

bool HighScoreRecord::Write(Platform& platform, int32_t highScore) {
    const std::string path = platform.dataFolder.PathOf(kFileName);
    NrbfResult<std::vector<uint8_t>> bytes = NrbfWriter::Write(ToNrbf(highScore));
    if (!bytes) {
        platform.log.Error("Could not write " + path + ": " + bytes.Error());
        return false;
    }
    if (!platform.dataFolder.Write(kFileName, *bytes)) {
        platform.log.Error("Could not write " + path + "; it keeps its earlier content");
        return false;
    }
    platform.log.Info("Data written to " + path + " at " + TimeOfDay());
    return true;
}

std::optional<int32_t> HighScoreRecord::Read(Platform& platform) {
    if (!platform.dataFolder.Exists(kFileName)) return std::nullopt;
    const std::string path = platform.dataFolder.PathOf(kFileName);
    std::optional<std::vector<uint8_t>> bytes = platform.dataFolder.Read(kFileName);
    if (!bytes) {
        platform.log.Error("Could not read " + path);
        return std::nullopt;
    }
    NrbfResult<NrbfValue> root = NrbfReader::Read(*bytes);
    if (!root) {
        platform.log.Error("Could not read " + path + ": " + root.Error());
        return std::nullopt;
    }
    NrbfResult<int32_t> highScore = FromNrbf(*root);
    if (!highScore) {
        platform.log.Error("Could not read " + path + ": " + highScore.Error());
        return std::nullopt;
    }
    platform.log.Info("Data read from " + path);
    return *highScore;
}
