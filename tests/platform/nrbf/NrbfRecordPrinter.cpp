/*
 * Turns a decoded NRBF graph into text lines that can be compared with an expected listing. Print
 * picks a layout from the class name of the root and runs the matching method of a local Printer,
 * which gathers the lines and the first error. The small readers return false on a missing or
 * mistyped member and the layout methods pass that straight up, so a failed print yields the error
 * and not the partial lines. Line order is set by the order of the calls here; the flat statistics
 * record alone follows the order of its members in the graph.
 */
#include "NrbfRecordPrinter.h"

#include <array>
#include <charconv>
#include <span>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfList.h"

namespace {

// The index is the stored enumeration value, so the order must stay as it is: 1 prints Medium and
// 4 prints Custom.
constexpr std::array<const char*, 5> kDifficulties = {"Easy", "Medium", "Hard", "Tutorial",
                                                      "Custom"};
// None is the last face, value 6, but the first state, value 0, so a number means nothing without
// its own table.
constexpr std::array<const char*, 7> kFaces = {"Commander", "Engineering", "Medical", "Science",
                                               "Tactical",  "Scanner",     "None"};
constexpr std::array<const char*, 6> kStates = {"None",    "Used",    "Infirmary",
                                                "Scanner", "Mission", "Distracted"};
// Names for the values 0 to 16. A name inserted in the middle would shift the ones after it.
constexpr std::array<const char*, 17> kAchievements = {
    "WonEasyGame",       "WonNormalGame",      "WonHardGame",
    "Defeated10Threats", "Defeated100Threats", "Defeated1000Threats",
    "Dealt7Damage",      "Repaired5Hull",      "Return3DiceFromInfirmary",
    "Won3HardGames",     "WonIn32Rounds",      "MoreThan345Points",
    "NoShieldRecharges", "NoDieFaceChanges",   "SpeedRun",
    "StayOnTarget",      "KobayashiMaru"};

// Collects the lines and the first failure of one print.
class Printer {
public:
    std::vector<std::string> lines;
    std::string error;

    // Keeps the first message and ignores later ones. The result is always false, so a reader can
    // record the error and stop in one return statement.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // N comes from the table, so the range check follows its length: with the five difficulties, 4
    // is accepted and 5 fails. The empty and negative cases are tested before the value is used as
    // an unsigned index.
    template <size_t N>
    bool EnumName(const NrbfClass& cls, const char* member, const std::array<const char*, N>& names,
                  std::string& out) {
        const std::optional<int32_t> value = cls.GetEnum(member);
        if (!value || *value < 0 || static_cast<size_t>(*value) >= N) {
            return Fail(std::string("bad enumeration member ") + member);
        }
        out = names[static_cast<size_t>(*value)];
        return true;
    }

    bool Int(const NrbfClass& cls, const char* member, std::string& out) {
        const std::optional<int32_t> value = cls.GetInt32(member);
        if (!value) return Fail(std::string("no Int32 member ") + member);
        out = std::to_string(*value);
        return true;
    }

    bool Bool(const NrbfClass& cls, const char* member, std::string& out) {
        const std::optional<bool> value = cls.GetBoolean(member);
        if (!value) return Fail(std::string("no Boolean member ") + member);
        out = *value ? "True" : "False";
        return true;
    }

    // Hands out a span over the elements of a list member. The span owns nothing, so it must not
    // be used once the storage behind it is gone. When the member is not a readable list, the
    // message from NrbfList is kept.
    bool Items(const NrbfClass& cls, const char* member, std::span<const NrbfValue>& out) {
        const NrbfValue* list = cls.Get(member);
        if (list == nullptr) return Fail(std::string("no list member ") + member);
        auto items = NrbfList::Items(*list);
        if (!items) return Fail(items.Error());
        out = *items;
        return true;
    }

    // Writes the elements as [1,3], and an empty list as []. A wrong element leaves out half
    // written; the callers return on false and do not use it.
    bool IntList(const NrbfClass& cls, const char* member, std::string& out) {
        std::span<const NrbfValue> items;
        if (!Items(cls, member, items)) return false;
        out.clear();
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            const std::optional<int32_t> v = items[i].AsInt32();
            if (!v) return Fail(std::string("a non-Int32 element in ") + member);
            if (i > 0) out += ',';
            out += std::to_string(*v);
        }
        out += "]";
        return true;
    }

    // Has the shape of IntList, with the texts put in as they are and without quotes, as in
    // [tid.enemy.spacepirates,tid.enemy.nebula].
    bool TextList(const NrbfClass& cls, const char* member, std::string& out) {
        std::span<const NrbfValue> items;
        if (!Items(cls, member, items)) return false;
        out.clear();
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string* v = items[i].AsString();
            if (v == nullptr) return Fail(std::string("a non-text element in ") + member);
            if (i > 0) out += ',';
            out += *v;
        }
        out += "]";
        return true;
    }

    // Every member of a flat record: "Name=value" joined by spaces.
    bool Flat(const NrbfClass& cls, std::string& out) {
        // Appends to out without clearing it, unlike the list writers, so the caller must pass an
        // empty string.
        for (size_t i = 0; i < cls.MemberCount(); ++i) {
            const NrbfValue& v = cls.MemberValue(i);
            std::string text;
            // These conditions ask whether the value has the type, not whether it is true, so a
            // zero still prints as 0 and a false as False.
            if (auto n = v.AsInt32()) {
                text = std::to_string(*n);
            } else if (auto b = v.AsBoolean()) {
                text = *b ? "True" : "False";
            } else if (auto f = v.AsSingle()) {
                char buffer[32];
                // to_chars gives the shortest text that reads back as the same float and ignores
                // the locale, so 312.75f prints as 312.75. It writes no terminating zero, hence
                // the copy up to result.ptr.
                auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
                text.assign(buffer, result.ptr);
            } else {
                return Fail("an unexpected member " + cls.MemberName(i));
            }
            if (i > 0) out += ' ';
            out += cls.MemberName(i);
            out += '=';
            out += text;
        }
        return true;
    }

    bool HighScore(const NrbfClass& root) {
        std::string score;
        if (!Int(root, "HighScore", score)) return false;
        lines = {"kind=highscore", "HighScore=" + score};
        return true;
    }

    bool CustomGame(const NrbfClass& root) {
        std::string difficulty, excluded, dontPanics, total, initial, suddenDeath;
        // The chain stops at the first member that fails, so lines is assigned only once the six
        // texts are ready.
        if (!EnumName(root, "Difficulty", kDifficulties, difficulty) ||
            !TextList(root, "ExcludedEnemies", excluded) || !Int(root, "NDontPanics", dontPanics) ||
            !Int(root, "NTotalThreats", total) || !Int(root, "NInitialThreats", initial) ||
            !Bool(root, "SuddenDeath", suddenDeath)) {
            return false;
        }
        lines = {
            "kind=customgame",           "Difficulty=" + difficulty, "ExcludedEnemies=" + excluded,
            "NDontPanics=" + dontPanics, "NTotalThreats=" + total,   "NInitialThreats=" + initial,
            "SuddenDeath=" + suddenDeath};
        return true;
    }

    bool Achievements(const NrbfClass& root) {
        // The root is itself the list here, so it is read directly and not through a named member.
        auto items = NrbfList::Items(root);
        if (!items) return Fail(items.Error());
        lines = {"kind=achievements"};
        for (const NrbfValue& item : *items) {
            const NrbfClass* status = item.AsClass();
            if (status == nullptr) return Fail("an achievement status is not a class");
            std::string name, repetitions;
            if (!EnumName(*status, "_achievement", kAchievements, name) ||
                !Int(*status, "_currentRepetitions", repetitions)) {
                return false;
            }
            // The name serves as the key: value 4 with one repetition becomes
            // Defeated100Threats=1.
            lines.push_back(name + "=" + repetitions);
        }
        return true;
    }

    // Appends one line per record, so Game must have set its opening lines before the call. The
    // prefix tells active threats from pending ones.
    bool Enemies(const NrbfClass& root, const char* member, const char* prefix) {
        std::span<const NrbfValue> items;
        if (!Items(root, member, items)) return false;
        for (const NrbfValue& item : items) {
            const NrbfClass* enemy = item.AsClass();
            if (enemy == nullptr) return Fail("a threat record is not a class");
            const std::string* className = enemy->GetString("ClassName");
            const std::string* threatName = enemy->GetString("ThreatName");
            // The names are held by pointer and dereferenced below, so both must be present.
            if (className == nullptr || threatName == nullptr)
                return Fail("a threat without names");
            std::string faces, mission, maximum, current, damage;
            if (!IntList(*enemy, "ActivationFaces", faces) ||
                !TextList(*enemy, "MissionAssignedDice", mission) ||
                !Int(*enemy, "HealthMax", maximum) || !Int(*enemy, "HealthCurrent", current) ||
                !Int(*enemy, "Damage", damage)) {
                return false;
            }
            // Current health goes before the maximum, the reverse of the reading order above:
            // active EnemyShipData|tid.enemy.spacepirates|faces=[1,3]|mission=[]|hp=2/3|dmg=2.
            lines.push_back(std::string(prefix) + " " + *className + "|" + *threatName +
                            "|faces=" + faces + "|mission=" + mission + "|hp=" + current + "/" +
                            maximum + "|dmg=" + damage);
        }
        return true;
    }

    bool Game(const NrbfClass& root) {
        const NrbfClass* random = root.GetClass("RandomState");
        if (random == nullptr) return Fail("no RandomState");
        std::string state;
        // Joins the four words in this order with commas. Int never gives an empty text, so an
        // empty state means the first word.
        for (const char* word : {"s0", "s1", "s2", "s3"}) {
            std::string value;
            if (!Int(*random, word, value)) return false;
            if (!state.empty()) state += ',';
            state += value;
        }
        // This assignment replaces the whole vector, so it must come before the appends that
        // follow.
        lines = {"kind=game", "RandomState=" + state};
        for (const char* member : {"RoundNumber", "TotalEnemies", "ShipHpHull", "ShipHpShield"}) {
            std::string value;
            if (!Int(root, member, value)) return false;
            lines.push_back(std::string(member) + "=" + value);
        }
        std::string shieldOnline, difficulty, stats;
        if (!Bool(root, "ShieldOnline", shieldOnline) ||
            !EnumName(root, "Difficulty", kDifficulties, difficulty)) {
            return false;
        }
        lines.push_back("ShieldOnline=" + shieldOnline);
        lines.push_back("Difficulty=" + difficulty);
        const NrbfValue* statsValue = root.Get("GameStats");
        // An absent member is an error, while a member that is present and null is a valid game
        // and prints GameStats=null.
        if (statsValue == nullptr) return Fail("no GameStats");
        if (statsValue->IsNull()) {
            stats = "null";
        } else if (const NrbfClass* statsClass = statsValue->AsClass()) {
            if (!Flat(*statsClass, stats)) return false;
        } else {
            return Fail("GameStats is not a class");
        }
        lines.push_back("GameStats=" + stats);
        if (!Enemies(root, "EnemiesActive", "active") ||
            !Enemies(root, "EnemiesPending", "pending")) {
            return false;
        }
        std::span<const NrbfValue> dice;
        if (!Items(root, "ShipDice", dice)) return false;
        for (const NrbfValue& item : dice) {
            const NrbfClass* die = item.AsClass();
            if (die == nullptr) return Fail("a die record is not a class");
            std::string face, dieState;
            if (!EnumName(*die, "Face", kFaces, face) ||
                !EnumName(*die, "State", kStates, dieState)) {
                return false;
            }
            // Face 0 with state 4 prints as "die Commander Mission".
            lines.push_back("die " + face + " " + dieState);
        }
        std::string suddenDeath;
        if (!Bool(root, "SuddenDeath", suddenDeath)) return false;
        lines.push_back("SuddenDeath=" + suddenDeath);
        return true;
    }
};

}  // namespace

NrbfResult<std::vector<std::string>> NrbfRecordPrinter::Print(const NrbfValue& root) {
    const NrbfClass* cls = root.AsClass();
    if (cls == nullptr) return NrbfFailure{"the root is not a class"};
    Printer printer;
    bool ok = false;
    const std::string& name = cls->ClassName();
    // Plain names are compared whole, with + between an outer class and its nested one. The list
    // name is matched in part because it carries its element type in double brackets; the comma
    // after AchievementStatus keeps a longer class name from matching.
    if (name == "HighScoreManager+HighScoreData") {
        ok = printer.HighScore(*cls);
    } else if (name == "CustomGameConfig") {
        ok = printer.CustomGame(*cls);
    } else if (name == "SerializationManager+SerializedGame") {
        ok = printer.Game(*cls);
    } else if (NrbfList::IsListClassName(name) &&
               name.find("[[AchievementStatus,") != std::string::npos) {
        ok = printer.Achievements(*cls);
    } else {
        return NrbfFailure{"an unknown root class " + name};
    }
    if (!ok) return NrbfFailure{printer.error};
    // lines is a member of a local object, which a plain return would copy, so the move is spelled
    // out.
    return std::move(printer.lines);
}
