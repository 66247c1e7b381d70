#include "levels.h"
namespace levels {
bool drawLevelView(const Sources&, int, const std::filesystem::path&, const std::filesystem::path&) {
    return true;
}
} // namespace levels
