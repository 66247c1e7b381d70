// The object catalogue (data/objects.json) read from any text: it gives records or names what is
// wrong, never both and never neither.
#include "harness.h"
#include "scripts/class/DataObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = DataObjects::parse(fuzz::text(data, size));
    fuzz::require(parsed.catalogue.has_value() == parsed.error.empty(), "records or a reason");
    return 0;
}
