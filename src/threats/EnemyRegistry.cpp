#include "threats/EnemyRegistry.h"

#include <string_view>
#include <typeinfo>
#include <unordered_set>

#include "threats/external/EnemyMercenaryData.h"
#include "threats/external/EnemyScoutingShipData.h"
#include "threats/external/EnemyShipBoardingShipData.h"
#include "threats/external/EnemyShipBomberData.h"
#include "threats/external/EnemyShipBountyShipData.h"
#include "threats/external/EnemyShipData.h"
#include "threats/external/EnemyShipHijackersData.h"
#include "threats/external/EnemyShipMeteoroidData.h"
#include "threats/external/EnemyShipNebulaData.h"
#include "threats/external/EnemyShipRaidersData.h"
#include "threats/external/EnemyShipSolarWindsData.h"
#include "threats/internal/EnemyBoostMoraleData.h"
#include "threats/internal/EnemyCloakedThreatsData.h"
#include "threats/internal/EnemyCommsOfflineData.h"
#include "threats/internal/EnemyCosmicExistentialismData.h"
#include "threats/internal/EnemyDistractedData.h"
#include "threats/internal/EnemyDontPanicData.h"
#include "threats/internal/EnemyFriendlyFireData.h"
#include "threats/internal/EnemyInvadersData.h"
#include "threats/internal/EnemyPandemicData.h"
#include "threats/internal/EnemyPanelExplosionData.h"
#include "threats/internal/EnemyRobotUprisingData.h"
#include "threats/internal/EnemyTimeWarpData.h"

namespace {
template <class T>
EnemyRegistry::Entry Make(const char* name) {
    return EnemyRegistry::Entry{name, [] { return std::unique_ptr<EnemyData>(new T()); },
                                std::type_index(typeid(T))};
}
}  // namespace

const std::vector<EnemyRegistry::Entry>& EnemyRegistry::Entries() {
    static const std::vector<Entry> entries = {
        Make<EnemyBoostMoraleData>("EnemyBoostMoraleData"),
        Make<EnemyCloakedThreatsData>("EnemyCloakedThreatsData"),
        Make<EnemyCommsOfflineData>("EnemyCommsOfflineData"),
        Make<EnemyCosmicExistentialismData>("EnemyCosmicExistentialismData"),
        Make<EnemyDistractedData>("EnemyDistractedData"),
        Make<EnemyDontPanicData>("EnemyDontPanicData"),
        Make<EnemyFriendlyFireData>("EnemyFriendlyFireData"),
        Make<EnemyInvadersData>("EnemyInvadersData"),
        Make<EnemyPandemicData>("EnemyPandemicData"),
        Make<EnemyPanelExplosionData>("EnemyPanelExplosionData"),
        Make<EnemyRobotUprisingData>("EnemyRobotUprisingData"),
        Make<EnemyTimeWarpData>("EnemyTimeWarpData"),
        Make<EnemyShipData>("EnemyShipData"),
        Make<EnemyShipBoardingShipData>("EnemyShipBoardingShipData"),
        Make<EnemyShipBomberData>("EnemyShipBomberData"),
        Make<EnemyShipBountyShipData>("EnemyShipBountyShipData"),
        Make<EnemyShipHijackersData>("EnemyShipHijackersData"),
        Make<EnemyShipMeteoroidData>("EnemyShipMeteoroidData"),
        Make<EnemyShipNebulaData>("EnemyShipNebulaData"),
        Make<EnemyShipRaidersData>("EnemyShipRaidersData"),
        Make<EnemyMercenaryData>("EnemyMercenaryData"),
        Make<EnemyScoutingShipData>("EnemyScoutingShipData"),
        Make<EnemyShipSolarWindsData>("EnemyShipSolarWindsData"),
    };
    return entries;
}

std::unique_ptr<EnemyData> EnemyRegistry::Create(const std::string& className) {
    for (const Entry& entry : Entries()) {
        if (className == entry.name) return entry.create();
    }
    return nullptr;
}

std::string EnemyRegistry::NameOf(const EnemyData& enemy) {
    std::type_index type(typeid(enemy));
    for (const Entry& entry : Entries()) {
        if (entry.type == type) return entry.name;
    }
    return {};
}

bool EnemyRegistry::IsKnown(const std::string& className) {
    // Asked for every threat of a saved game: a set, made once.
    static const std::unordered_set<std::string_view> kNames = [] {
        std::unordered_set<std::string_view> names;
        for (const Entry& entry : Entries()) names.insert(entry.name);
        return names;
    }();
    return kNames.count(className) != 0;
}
