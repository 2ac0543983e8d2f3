/*
 * Registers a UrlOpener with a recording launcher, so that open() makes its usual checks but
 * starts no program.
 */
#include "platform/weblink/UrlLaunchRecord.h"

#include <memory>

#include "engine/World.h"
#include "platform/weblink/UrlOpener.h"

namespace weblink {

UrlLaunchRecord& UrlLaunchRecord::install(engine::World& world) {
    auto record = std::make_shared<UrlLaunchRecord>();
    // The launcher gets {"xdg-open", address}; only the address is kept.
    auto opener = std::make_shared<UrlOpener>(
        [r = record.get()](const std::vector<std::string>& argv, std::string&) {
            r->opened.push_back(argv.size() > 1 ? argv[1] : std::string());
            return true;
        });
    // The launcher holds a plain pointer to the record, so the record must live as long as the
    // opener is used.
    world.setService(record);
    world.setService(opener);
    return *record;
}

}  // namespace weblink
