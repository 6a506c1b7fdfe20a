#include "app/ResourceReferences.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "game/Die6Face.h"
#include "game/ShipDie.h"
#include "platform/DiskResources.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemoryDataFolder.h"
#include "platform/MemoryPreferences.h"
#include "platform/Node.h"
#include "platform/NullAudioOutput.h"
#include "platform/OfflineGameServices.h"
#include "platform/OfflinePurchases.h"
#include "platform/Platform.h"
#include "platform/ScreenMetrics.h"
#include "platform/SeededRandom.h"
#include "scenes/GameRuntime.h"
#include "screens/AchievementNotification.h"
#include "screens/AchievementsMenu.h"
#include "services/SceneNames.h"
#include "threats/Enemy.h"
#include "threats/EnemyData.h"
#include "threats/EnemyRegistry.h"
#include "threats/ThreatArea.h"
#include "ui/PopupController.h"
#include "ui/PopupTemplates.h"
#include "ui/UIToggle.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;

// In-memory device services over the resource folder being checked; nothing is written to
// the player's settings or records.
struct HeadlessDevice {
    explicit HeadlessDevice(const std::string& resourceDir)
        : resources(resourceDir), platform{preferences, dataFolder, resources, random,
                                           clockRandom, audio,      screen,    gameServices,
                                           purchases,   log} {
        // The check reports what is missing itself, one line each; the game's own diagnostics
        // of the same things stay off the terminal (a level above every real one).
        log.SetStderrThreshold(static_cast<Log::Level>(INT32_MAX));
    }

    MemoryPreferences preferences;
    MemoryDataFolder dataFolder;
    DiskResources resources;
    SeededRandom random{1};
    SeededRandom clockRandom{2};
    NullAudioOutput audio;
    ScreenMetrics screen;
    OfflineGameServices gameServices;
    OfflinePurchases purchases;
    Log log;
    Platform platform;
};

class Collector {
public:
    void Add(const std::string& path, std::string user) {
        if (path.empty() || !_seen.emplace(path, user).second) return;
        _uses.push_back({path, std::move(user)});
    }

    // Every picture held by `node` or below it, hidden objects included.
    void Walk(const Node& node, const std::string& user, const std::string& where = {}) {
        const std::string here = where.empty() ? node.Name() : where + "/" + node.Name();
        if (node.graphic && node.graphic->kind == Graphic::Kind::Image) {
            Add(node.graphic->image, user + " at " + here);
        }
        for (const auto& child : node.Children()) Walk(*child, user, here);
    }

    std::vector<ResourceReferences::Use> Take() { return std::move(_uses); }

private:
    std::vector<ResourceReferences::Use> _uses;
    std::set<std::pair<std::string, std::string>> _seen;
};

// Hides and shows a freshly built view the way a screen is opened, so that the parts that
// fill themselves when shown (the achievement rows) do so with their views in place.
void ShowAgain(Node& holder) {
    holder.SetActive(false);
    holder.SetActive(true);
}

// A card of every threat class and of every threat of the standard deck (the generic ships
// differ by name and art), placed the way the game places a drawn threat.
void CollectThreatCards(ThreatArea& area, Collector& out) {
    std::vector<std::unique_ptr<EnemyData>> deck;
    for (const EnemyRegistry::Entry& entry : EnemyRegistry::Entries())
        deck.push_back(entry.create());
    for (auto& threat : ThreatArea::BuildStandardDeck()) deck.push_back(std::move(threat));
    area.SetDeckForTesting(std::move(deck));
    while (EnemyData* threat = area.AddEnemy()) {
        if (Enemy* card = threat->GetView()) {
            std::string user = "threat card " + EnemyRegistry::NameOf(*threat);
            if (!threat->GetName().empty()) user += " " + threat->GetName();
            out.Walk(card->GetNode(), user);
        }
    }
}

void CollectDice(Node& root, Collector& out) {
    for (int32_t face = 0; face < ShipDie::kFaceCount; ++face) {
        auto f = static_cast<ShipDie::Face>(face);
        out.Add(ShipDie::GetImageForFace(f), std::string("crew die face ") + ShipDie::FaceName(f));
    }
    if (ShipDie* die = root.GetBehaviourInChildren<ShipDie>()) {
        for (int32_t state = 0; state < ShipDie::kStateCount; ++state) {
            auto s = static_cast<ShipDie::State>(state);
            die->RestoreStateSilently(s);
            out.Walk(die->GetNode(), std::string("crew die in state ") + ShipDie::StateName(s));
        }
    }
    if (Die6Face* threatDie = root.GetBehaviourInChildren<Die6Face>()) {
        for (int32_t face = 1; face <= 6; ++face) {
            threatDie->SetFace(face);
            if (Node* image = threatDie->Image(); image && image->graphic) {
                out.Add(image->graphic->image, "threat die face " + std::to_string(face));
            }
        }
    }
}

// Every popup template built on its own, outside the popup stack.
void CollectPopups(Node& root, Collector& out) {
    PopupController* popups = root.GetBehaviourInChildren<PopupController>();
    if (!popups) return;
    const PopupTemplates& templates = popups->Templates();
    for (const std::string& name : templates.Names()) {
        const PopupTemplates::Factory* factory = templates.Find(name);
        if (!factory) continue;
        Node& holder = root.CreateChild("PictureCheck" + name);
        (*factory)(holder);
        ShowAgain(holder);
        for (const auto& part : holder.Children()) out.Walk(*part, "popup " + name);
        holder.Destroy();
    }
}

// The screen parts that a scene adds when it needs them: the achievements menu with its rows,
// and the banner of a completed achievement.
void CollectScreenParts(Node& root, Collector& out) {
    Node& holder = root.CreateChild("PictureCheckScreenParts");
    AchievementsMenu::Create(holder);
    AchievementNotification::Create(holder);
    ShowAgain(holder);
    for (const auto& part : holder.Children()) out.Walk(*part, "screen part " + part->Name());
    holder.Destroy();
}

}  // namespace

std::vector<ResourceReferences::Use> ResourceReferences::Pictures(const std::string& resourceDir) {
    HeadlessDevice device(resourceDir);
    GameRuntime runtime(device.platform);
    Engine& engine = runtime.engine();
    Collector out;
    for (const char* scene : SceneNames::kAll) {
        if (!engine.HasScene(scene) || !engine.LoadSceneNow(scene) || !engine.Root()) continue;
        out.Walk(*engine.Root(), std::string("scene ") + scene);
        // One frame starts the scene's behaviours: a game scene deals its first threats, and
        // its threat area then takes the deck of every threat.
        engine.Tick(kFrameStep);
        Node* root = engine.Root();
        if (!root) continue;
        if (ThreatArea* area = root->GetBehaviourInChildren<ThreatArea>()) {
            CollectThreatCards(*area, out);
            CollectDice(*root, out);
            CollectScreenParts(*root, out);
        }
        CollectPopups(*root, out);
        // What the started scene made for itself (the ship's pips, the threats it dealt).
        out.Walk(*root, std::string("scene ") + scene);
    }
    out.Add(UIToggle::kDefaultOn, "switch picture (on)");
    out.Add(UIToggle::kDefaultOff, "switch picture (off)");
    return out.Take();
}
