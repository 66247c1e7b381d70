/*
 * Loads layouts and the object catalogue from the TZ_TEST_RES_DIR folder, turning failed reads
 * into null or empty values that the tests can assert on.
 */
#include "layouts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace leveltest {

nlohmann::json readResource(const std::string& relative) {
    std::ifstream in(std::string(TZ_TEST_RES_DIR) + "/" + relative);
    if (!in) return nullptr;
    // Passing false turns off parse exceptions; broken text yields a discarded value instead,
    // which becomes null below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_discarded() ? nlohmann::json(nullptr) : j;
}

nlohmann::json layout(int level) {
    return readResource(level == 0 ? "data/menu.json" : "data/level" + std::to_string(level) + ".json");
}

const DataObjects::Catalogue& catalogue() {
    // The initialiser runs on the first call only, so a parse failure is reported in whichever
    // test gets here first.
    static const DataObjects::Catalogue c = [] {
        std::ifstream in(std::string(TZ_TEST_RES_DIR) + "/" + DataObjects::kFile);
        std::stringstream s;
        s << in.rdbuf();
        auto read = DataObjects::parse(s.str());
        EXPECT_TRUE(read.catalogue) << read.error;
        return read.catalogue.value_or(DataObjects::Catalogue{});
    }();
    return c;
}

int countNamed(const nlohmann::json& list, const std::string& name) {
    int n = 0;
    if (!list.is_array()) return 0;
    for (const auto& r : list)
        if (r.value("name", "") == name) ++n;
    return n;
}

} // namespace leveltest
