// The device services of a live world come from the machine's host, chosen
// once at start-up: its light sensor (or the warning of a machine without
// one), its permissions and what opens a web link. A scripted world gets
// the scripted ones, whatever the host.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/DeviceNotices.h"
#include "app/Runner.h"
#include "app/host/Host.h"
#include "engine/JavaBridge.h"
#include "engine/World.h"
#include "platform/lightsensor/LightSensorPlugin.h"
#include "platform/permissions/PermissionService.h"
#include "platform/weblink/UrlLaunchRecord.h"
#include "platform/weblink/UrlOpener.h"

namespace {

// The reading itself is not checked, only whether a sensor was found.
struct SteadyLux : lightsensor::LuxSource {
    float lux() override { return 250; }
};

// Denies whatever is asked, so a denied answer shows that the host's service is the one in use.
struct Refusing : permissions::PermissionService {
    permissions::PermissionAnswer request(const std::string&) override { return permissions::PermissionAnswer::Denied; }
};

// A host of the test's own for the time of a test, then the build's again.
class TestHost {
public:
    // Starts from a copy of the current host and replaces three members, leaving the rest as the
    // build has them.
    explicit TestHost(bool hasSensor) : saved_(app::host::current()) {
        app::host::Host host = saved_;
        // A null source is how a host reports a machine without a light sensor.
        host.findLightSensor = [hasSensor]() -> std::shared_ptr<lightsensor::LuxSource> {
            if (!hasSensor) return nullptr;
            return std::make_shared<SteadyLux>();
        };
        host.makePermissions = [] { return std::make_shared<Refusing>(); };
        // Notes the last argument and reports success, so no browser starts. The lambda holds this
        // object's address, so the object must outlive whatever may still call it.
        host.openUrl = [this](const std::vector<std::string>& argv, std::string&) {
            opened.push_back(argv.back());
            return true;
        };
        app::host::install(host);
    }
    // Runs also when a failed ASSERT leaves the test early, so the next case starts from the
    // build's host.
    ~TestHost() { app::host::install(saved_); }
    std::vector<std::string> opened;

private:
    app::host::Host saved_;
};

TEST(HostBackends, ALiveWorldGetsTheHostsDevicesAScriptedWorldTheScriptedOnes) {
    // The scripted case has no sensor on the host yet expects the plugin and no warning, which
    // shows that the host was not consulted.
    const struct {
        app::RunMode mode;
        bool hasSensor;
        bool pluginExpected;
        bool warningExpected;
        bool hostsOpenerExpected;
    } cases[] = {
        {app::RunMode::Live, true, true, false, true},
        {app::RunMode::Live, false, false, true, true},
        {app::RunMode::Scripted, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode == app::RunMode::Live ? "live" : "scripted") +
                     (c.hasSensor ? ", sensor" : ", no sensor"));
        // Declared before the runner, so it is installed when the runner starts and destroyed only
        // after the runner is gone.
        TestHost host(c.hasSensor);
        app::RunnerOptions options;
        options.mode = c.mode;
        options.scene = app::projectSourceDir() + "/scenes/startup.json";
        std::ostringstream out, err;
        app::Runner runner(options, out, err);
        ASSERT_TRUE(runner.start()) << err.str();
        engine::World& world = runner.world();

        EXPECT_EQ(world.service<engine::JavaBridge>()->hasClass(lightsensor::kClassName), c.pluginExpected);
        EXPECT_EQ(out.str().find(app::kNoLightSensorWarning) != std::string::npos, c.warningExpected) << out.str();
        const bool refused = world.service<permissions::PermissionService>()->request("android.permission.CAMERA") ==
                             permissions::PermissionAnswer::Denied;
        EXPECT_EQ(refused, c.mode == app::RunMode::Live);

        std::string error;
        EXPECT_TRUE(world.service<weblink::UrlOpener>()->open("https://example.org/a", error)) << error;
        // The open succeeds in both modes; the count tells who handled it. A live world reaches
        // the host's opener once, a scripted one leaves it at 0 and has the launch record instead.
        EXPECT_EQ(host.opened.size(), c.hostsOpenerExpected ? 1u : 0u);
        EXPECT_EQ(world.service<weblink::UrlLaunchRecord>() != nullptr, !c.hostsOpenerExpected);
    }
}

}  // namespace
