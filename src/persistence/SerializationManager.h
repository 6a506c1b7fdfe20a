#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "persistence/ISavedGameStore.h"
#include "persistence/SerializedGame.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfResult.h"
#include "platform/nrbf/NrbfValue.h"

struct Platform;

// Keeps one game in progress in the data folder ("/game.save") so that the player can leave
// at any time and continue later, and gives every record file of the game the same whole-file
// writer and reader (SerializeData, DeserializeData). It reads and writes plain records only:
// the game takes the record from its live objects and says which records it can resume. One
// instance per run lives in the services and is the turn loop's saved-game store; the file
// operations also exist as class functions on a platform, for callers outside a game scene.
class SerializationManager : public ISavedGameStore {
public:
    using SerializedGame = ::SerializedGame;
    using SerializedDie = ::SerializedGame::SerializedDie;
    using ResumeCheck = ISavedGameStore::ResumeCheck;

    static constexpr const char* kFileName = "/game.save";
    // The class names of the saved game's records, as the stream spells them.
    static constexpr const char* kGameClassName = "SerializationManager+SerializedGame";
    static constexpr const char* kDieClassName =
        "SerializationManager+SerializedGame+SerializedDie";
    static constexpr const char* kEnemyClassName = "EnemyData+SerializedEnemy";
    static constexpr const char* kStatsClassName = "GameStats";
    static constexpr const char* kRandomStateClassName = "RandomState";
    static constexpr const char* kDifficultyClassName = "GameSettings+Difficulty";
    static constexpr const char* kFaceClassName = "ShipDie+Face";
    static constexpr const char* kStateClassName = "ShipDie+State";

    explicit SerializationManager(Platform& platform);

    // --- The saved game of this run ---------------------------------------------------------
    // The saved game; nothing when there is none or (with one error line) when it cannot be
    // read or `canResume` refuses it. A broken file is left where it is until the next save or
    // a new game.
    std::optional<SerializedGame> LoadSavedData(const ResumeCheck& canResume) override;
    // Writes the record; a failure is logged and leaves the old file intact.
    void SerializeGameState(const SerializedGame& game) override;
    bool HasSavedData() const;
    void RemoveSaveData();
    // The file's full path in the data folder, taken once.
    const std::string& FileName() const { return _fileName; }

    // --- The same on any platform -----------------------------------------------------------
    // Without a check, any record the file holds is the saved game.
    static std::optional<SerializedGame> LoadSavedData(Platform& platform,
                                                       const ResumeCheck& canResume = {});
    static bool HasSavedData(Platform& platform);
    static void RemoveSaveData(Platform& platform);

    // --- The saved game's record mapping ----------------------------------------------------
    static NrbfValue ToNrbf(const SerializedGame& game);
    // The record of a decoded graph; a failure (with what is wrong) for any other layout.
    static NrbfResult<SerializedGame> FromNrbf(const NrbfValue& root);

    // --- Every record file ------------------------------------------------------------------
    // Writes `data` whole to `fileName` in the data folder through `Mapping::ToNrbf`, then logs
    // "Data written to " with the path and the local time of day. The data folder replaces the
    // file atomically, so a failure (logged as an error) leaves the earlier content intact.
    //   SerializationManager::SerializeData<HighScoreRecord>(platform, 194, "/highscore.save");
    template <class Mapping, class Record>
    static bool SerializeData(Platform& platform, const Record& data, const std::string& fileName);
    // Reads `fileName` through `Mapping::FromNrbf` and logs "Data read from " with the path.
    // Nothing when the file is missing; nothing and one error line with the reader's message
    // when it cannot be read as a record of that type. Bytes after the stream's end are
    // ignored, so files written in place over a longer one still read.
    template <class Mapping>
    static auto DeserializeData(Platform& platform, const std::string& fileName);

    // Capacity of a list filled by adding `count` elements: 0, then 4, doubling as it fills.
    static int32_t GrownCapacity(int32_t count);

    // Reads the members of one record of a decoded graph, keeping the first failure; every
    // getter answers a default value once something is wrong, so a mapping can read all of a
    // record and check once at the end.
    class MemberReader {
    public:
        // `where` (with `index` when not negative) names the record in messages ("the saved
        // game", "threat in the deck 2"); it must outlive the reader.
        MemberReader(const NrbfClass& record, std::string_view where, int32_t index = -1);

        // The list layouts found sound (a list class with _items then _size) while reading one
        // graph, so that the many small lists of its records are looked at once per layout.
        struct ListLayouts {
            const NrbfClass::Layout* known[4] = {};
        };
        // Lists read from now on use (and fill) `lists`, which outlives the reader.
        void Remember(ListLayouts& lists) { _lists = &lists; }

        int32_t Int32(std::string_view name);
        bool Boolean(std::string_view name);
        float Single(std::string_view name);
        std::string String(std::string_view name);
        // An enumeration record of `className` whose value is in [0, count).
        int32_t Enum(std::string_view name, std::string_view className, int32_t count);
        // A nested or referenced record; of `className` unless that is empty. Null when the
        // member is null and `nullable`, and whenever a failure is held.
        const NrbfClass* Class(std::string_view name, std::string_view className, bool nullable);
        // The elements in use of a generic list member (null is a failure).
        std::span<const NrbfValue> List(std::string_view name);

        // Reads a list of Int32 or of text into `out`.
        void Int32List(std::string_view name, std::vector<int32_t>& out);
        void StringList(std::string_view name, std::vector<std::string>& out);

        // The same for the member at `index`, as NrbfClass::IndexOf found `name` in a record
        // of the same layout (-1: there is none), for mappings that read many records of one
        // class; `name` is for the messages.
        int32_t Int32(std::string_view name, int32_t index);
        bool Boolean(std::string_view name, int32_t index);
        std::string String(std::string_view name, int32_t index);
        int32_t Enum(std::string_view name, int32_t index, std::string_view className,
                     int32_t count);
        const NrbfClass* Class(std::string_view name, int32_t index, std::string_view className,
                               bool nullable);
        std::span<const NrbfValue> List(std::string_view name, int32_t index);
        void Int32List(std::string_view name, int32_t index, std::vector<int32_t>& out);
        void StringList(std::string_view name, int32_t index, std::vector<std::string>& out);

        void Fail(std::string message);
        bool Ok() const { return _error.empty(); }
        const std::string& Error() const { return _error; }
        std::string Where() const;

    private:
        const NrbfValue* Member(std::string_view name, int32_t index);

        const NrbfClass& _record;
        std::string_view _where;
        int32_t _index;
        ListLayouts* _lists = nullptr;
        std::string _error;
    };

private:
    template <class T>
    struct ResultValue;
    template <class T>
    struct ResultValue<NrbfResult<T>> {
        using type = T;
    };

    static bool WriteGraph(Platform& platform, const NrbfValue& graph, const std::string& fileName);
    static std::optional<NrbfValue> ReadGraph(Platform& platform, const std::string& fileName);
    static void LogReadFailure(Platform& platform, const std::string& fileName,
                               const std::string& message);
    static void LogRead(Platform& platform, const std::string& fileName);

    Platform& _platform;
    std::string _fileName;
};

template <class Mapping, class Record>
bool SerializationManager::SerializeData(Platform& platform, const Record& data,
                                         const std::string& fileName) {
    return WriteGraph(platform, Mapping::ToNrbf(data), fileName);
}

template <class Mapping>
auto SerializationManager::DeserializeData(Platform& platform, const std::string& fileName) {
    using Record =
        typename ResultValue<decltype(Mapping::FromNrbf(std::declval<const NrbfValue&>()))>::type;
    std::optional<Record> result;
    std::optional<NrbfValue> root = ReadGraph(platform, fileName);
    if (!root) return result;
    auto record = Mapping::FromNrbf(*root);
    if (!record) {
        LogReadFailure(platform, fileName, record.Error());
        return result;
    }
    LogRead(platform, fileName);
    result = std::move(*record);
    return result;
}
