/*
 * Decides when the crew dice assigned to a threat's mission cover one of its requirement sets. The
 * dice sit in one list shared by the sets, so a query measures that whole list against one set
 * after another. Card images are kept by face, and their alpha doubles as the record of what is
 * covered. DrawRequirements fills those image lists; before it runs, an assignment changes only
 * the dice, and the drawing dims the images later.
 */
#include "threats/EnemyAwayMission.h"

#include <algorithm>

#include "game/ShipDie.h"
#include "platform/Node.h"
#include "threats/Enemy.h"

namespace {
// Lies between the two alphas set here: 1.0 for a restored image and 120/255, about 0.47, for a
// covered one.
constexpr float kCoveredThreshold = 0.8f;
constexpr float kCoveredAlpha = 120.0f / 255.0f;
constexpr ShipDie::Face kMissionFaces[] = {ShipDie::Face::Commander, ShipDie::Face::Engineering,
                                           ShipDie::Face::Medical, ShipDie::Face::Science,
                                           ShipDie::Face::Tactical};

size_t CountFace(const std::vector<ShipDie*>& dice, ShipDie::Face face) {
    return static_cast<size_t>(std::count_if(
        dice.begin(), dice.end(), [face](const ShipDie* d) { return d->GetFace() == face; }));
}

// Whether `items` cover `requirements`, each item counting once by the face `faceOf` gives it;
// removes the items it uses from the list.
template <typename Item, typename FaceOf>
bool Covers(const EnemyAwayMission::Requirements& requirements, std::vector<Item>& items,
            FaceOf faceOf) {
    // Faces must match exactly, so taking the first match loses nothing. Medical 2 against
    // Medical, Science, Medical leaves Science and succeeds. On failure the items matched so far
    // are already gone, so callers that still need the list pass a copy. An empty requirement list
    // succeeds at once.
    for (const auto& [face, count] : requirements) {
        for (int32_t i = 0; i < count; ++i) {
            auto it = std::find_if(items.begin(), items.end(), [&, face = face](const Item& item) {
                return faceOf(item) == face;
            });
            if (it == items.end()) return false;
            items.erase(it);  // one die never counts twice
        }
    }
    return true;
}

void SetImageAlpha(Node& image, float alpha) {
    if (!image.graphic) return;
    image.graphic->color = Color{1.0f, 1.0f, 1.0f, alpha};
}
}  // namespace

EnemyAwayMission::EnemyAwayMission() {
    for (ShipDie::Face face : kMissionFaces) _images[face] = {};
}

void EnemyAwayMission::AddRequirements(Requirements requirements) {
    _missions.push_back(std::move(requirements));
}

bool EnemyAwayMission::CanBeAssigned(ShipDie::Face face) const {
    // Every assigned die of the face counts, whichever set it was meant for.
    size_t assigned = CountFace(_assignedDice, face);
    // With sets of Medical 1 and Medical 2 and one Medical die assigned, 2 > 1 still admits
    // another. A negative count is raised to 0 first, since the cast would turn it into a huge
    // number.
    for (const Requirements& set : _missions) {
        for (const auto& [required, count] : set) {
            if (required == face && static_cast<size_t>(std::max(count, 0)) > assigned) {
                return true;
            }
        }
    }
    return false;
}

void EnemyAwayMission::Assign(ShipDie& die) {
    _assignedDice.push_back(&die);
    die.SetState(ShipDie::State::Mission);
    auto it = _images.find(die.GetFace());
    if (it == _images.end()) return;
    for (Node* image : it->second) {
        if (image && image->graphic && image->graphic->color.a > kCoveredThreshold) {
            SetImageAlpha(*image, kCoveredAlpha);
            break;
        }
    }
}

bool EnemyAwayMission::IsDieAssigned(const ShipDie& die) const {
    return std::find(_assignedDice.begin(), _assignedDice.end(), &die) != _assignedDice.end();
}

void EnemyAwayMission::UndoAssign(ShipDie& die) {
    auto found = std::find(_assignedDice.begin(), _assignedDice.end(), &die);
    if (found != _assignedDice.end()) _assignedDice.erase(found);
    // The image is looked up by the face the die shows now, so the die must still show the face it
    // was assigned with.
    auto it = _images.find(die.GetFace());
    if (it == _images.end()) return;
    for (Node* image : it->second) {
        if (image && image->graphic && image->graphic->color.a < kCoveredThreshold) {
            SetImageAlpha(*image, 1.0f);
            break;
        }
    }
}

bool EnemyAwayMission::IsFulfilled() const {
    for (const Requirements& set : _missions) {
        // Each set needs a fresh copy because matching consumes the list. Without sets the loop is
        // skipped and the mission is never fulfilled.
        std::vector<ShipDie*> copy = _assignedDice;
        if (IsFulfilled(set, copy)) return true;
    }
    return false;
}

bool EnemyAwayMission::IsFulfilled(const Requirements& requirements,
                                   std::vector<ShipDie*>& assignedDice) {
    return Covers(requirements, assignedDice, [](const ShipDie* die) { return die->GetFace(); });
}

bool EnemyAwayMission::IsFulfilledBy(const std::vector<ShipDie::Face>& faces) const {
    for (const Requirements& set : _missions) {
        std::vector<ShipDie::Face> copy = faces;
        if (Covers(set, copy, [](ShipDie::Face face) { return face; })) return true;
    }
    return false;
}

// The dice stay in the list, so a second call would hand them back again.
void EnemyAwayMission::ReturnAssignedDice() {
    for (ShipDie* die : _assignedDice) {
        if (_sendsRequirementsToInfirmary) {
            die->SetState(ShipDie::State::Infirmary);
        } else {
            die->SetReturn();
        }
    }
}

void EnemyAwayMission::DrawRequirements(Enemy& enemy) {
    bool first = true;
    for (const Requirements& set : _missions) {
        if (!first) enemy.AddMissionImage(Enemy::kMissionSeparatorImage);
        first = false;
        // Each set starts from all assigned dice, so one Medical die dims an image in each set
        // that asks for Medical.
        std::vector<ShipDie*> working = _assignedDice;
        for (const auto& [face, count] : set) {
            for (int32_t i = 0; i < count; ++i) {
                Node& image = enemy.AddMissionImage(ShipDie::GetImageForFace(face));
                _images[face].push_back(&image);
                auto it =
                    std::find_if(working.begin(), working.end(),
                                 [face = face](const ShipDie* d) { return d->GetFace() == face; });
                if (it != working.end()) {
                    SetImageAlpha(image, kCoveredAlpha);
                    working.erase(it);
                }
            }
        }
    }
    if (_sendsRequirementsToInfirmary) enemy.SetMissionToInfirmary();
}
