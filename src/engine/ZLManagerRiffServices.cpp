#include "engine/ZLManager.h"

std::vector<ZLManager::UserScale>& ZLManager::getUserScales()
{
    static std::vector<UserScale> scales;
    return scales;
}

const std::set<uint8_t>* ZLManager::findUserScaleDegrees (uint16_t id)
{
    for (const auto& s : getUserScales())
        if (s.id == id)
            return &s.degrees;
    return nullptr;
}
