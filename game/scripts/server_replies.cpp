#include "scripts/server_replies.h"

#include <nlohmann/json.hpp>

#include "engine/core/json.h"

namespace game {

std::optional<libAdmob::AdFlags> readAdFlags(std::string_view body) {
    auto value = engine::decodeJson(body);
    if (!value || !value->is_object()) return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = value->find(key);
        // A list or a record is no flag and leaves it unset, as a missing key does.
        if (it == value->end() || it->is_null() || it->is_structured()) return std::nullopt;
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    libAdmob::AdFlags ads;
    ads.kAdsNetwork = text("jAdsNetwork");
    ads.kAdmob = text("jAdmob");
    ads.kChartboost = text("jChartboost");
    ads.kRevmod = text("jRevmod");
    ads.kpro = text("jpro");
    ads.krdads.reset();
    if (auto it = value->find("jrdads"); it != value->end()) {
        if (it->is_number()) {
            ads.krdads = it->get<double>();
        } else if (it->is_string()) {
            try {
                size_t used = 0;
                std::string s = it->get<std::string>();
                double d = std::stod(s, &used);
                if (used == s.size()) ads.krdads = d;
            } catch (...) {
            }
        }
    }
    return ads;
}

std::optional<std::string> readCountry(std::string_view body) {
    auto value = engine::decodeJson(body);
    if (!value || !value->is_object()) return std::nullopt;
    auto country = value->find("country");
    // Only a text names a country: null, false or anything else is the reply's way of not knowing.
    if (country == value->end() || !country->is_string()) return std::nullopt;
    return country->get<std::string>();
}

} // namespace game
