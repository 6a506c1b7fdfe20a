/*
 * Maps the best score to a record with one named Int32 and back, and hands the file work to
 * SerializationManager's templates with this class as the mapping.
 */
#include "persistence/HighScoreRecord.h"

#include <string>

#include "persistence/SerializationManager.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfLibrary.h"

NrbfValue HighScoreRecord::ToNrbf(int32_t highScore) {
    return NrbfValue::Object(NrbfClass(kClassName, std::string(NrbfLibrary::kGame))
                                 .Add("HighScore", NrbfValue::Int32(highScore)));
}

NrbfResult<int32_t> HighScoreRecord::FromNrbf(const NrbfValue& root) {
    const NrbfClass* record = root.AsClass();
    // AsClass gives null for a root that is no record, so that test has to come before the class
    // name is read.
    if (record == nullptr || record->ClassName() != kClassName) {
        return NrbfFailure{std::string("the root is not a ") + kClassName};
    }
    std::optional<int32_t> highScore = record->GetInt32("HighScore");
    if (!highScore) return NrbfFailure{"the best score has no Int32 member HighScore"};
    return *highScore;
}

bool HighScoreRecord::Write(Platform& platform, int32_t highScore) {
    return SerializationManager::SerializeData<HighScoreRecord>(platform, highScore, kFileName);
}

std::optional<int32_t> HighScoreRecord::Read(Platform& platform) {
    return SerializationManager::DeserializeData<HighScoreRecord>(platform, kFileName);
}
