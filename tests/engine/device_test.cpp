#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/device/device.h"
#include "support/temp_folder.h"

using engine::Device;

namespace {

TEST(Links, OnlyPlainWebAddressesPass) {
    struct Case {
        std::string in;
        std::optional<std::string> out;
    } cases[] = {
        {"https://example.test/page?ref=hl", "https://example.test/page?ref=hl"},
        {"HTTP://Example.test", "HTTP://Example.test"},
        {"www.example.test/x", "http://www.example.test/x"},
        {"http://example.test:8080/", "http://example.test:8080/"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"http://", std::nullopt},
        {"http:///path", std::nullopt},
        {"http://user:pw@example.test/", std::nullopt},
        {"http://example.test/a b", std::nullopt},
        {"http://example.test/\n", std::nullopt},
        {"https://example.test/\\@evil", std::nullopt},
        {"--help", std::nullopt},
        {"https://example.test/" + std::string(2048, 'a'), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::checkLink(c.in), c.out) << c.in;
}

struct DeviceTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{testing_support::testConfig(tmp, "WinPhone")};
    Device& device = rt.service<Device>();
};

TEST_F(DeviceTest, HeadlessRunsRecordLinksInsteadOfOpeningThem) {
    EXPECT_TRUE(device.openLink("www.example.test"));
    EXPECT_FALSE(device.openLink("ftp://example.test"));
    EXPECT_EQ(device.openedLinks(), std::vector<std::string>{"http://www.example.test"});
}

TEST_F(DeviceTest, InfoAndEvents) {
    auto info = device.info();
    EXPECT_EQ(info.platformName, "WinPhone");
    EXPECT_EQ(info.environment, "device");
    EXPECT_EQ(info.model, "");
    EXPECT_EQ(info.identifier, "");
    EXPECT_FALSE(info.architecture.empty());
    EXPECT_EQ(info.pixelWidth, 1280);
    EXPECT_EQ(info.inchesWidth, 0);

    std::vector<std::string> seen;
    rt.addEventListener("system",
                        [&](engine::Event& e) { return seen.push_back("system:" + e.type), false; });
    rt.addEventListener("orientation",
                        [&](engine::Event& e) { return seen.push_back("orientation:" + e.type), true; });
    device.sendSystemEvent("applicationSuspend");
    device.sendOrientation("portraitUpsideDown");
    EXPECT_FALSE(rt.quitRequested());
    device.quit();
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_EQ(seen, (std::vector<std::string>{"system:applicationSuspend", "orientation:portraitUpsideDown",
                                              "system:applicationExit"}));
}

// A windowed run hands the address to xdg-open as one argument; nothing in it reaches a shell.
TEST(DeviceLinks, XdgOpenGetsTheAddressAsOneArgument) {
    testing_support::TempFolder tmp;
    {
        std::ofstream script(tmp.file("xdg-open"));
        script << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"" << tmp.file("opened.txt") << "\"\n";
    }
    std::filesystem::permissions(tmp.file("xdg-open"), std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (tmp.path() + ":" + oldPath).c_str(), 1);
    auto cfg = testing_support::testConfig(tmp);
    cfg.headless = false;
    engine::Runtime rt(cfg);
    std::string link = "https://example.test/$(touch%20" + tmp.file("pwned") + ");x";
    EXPECT_TRUE(rt.service<Device>().openLink(link));
    setenv("PATH", oldPath.c_str(), 1);
    for (int i = 0; i < 500 && !std::filesystem::exists(tmp.file("opened.txt")); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rt.step();
    }
    std::ifstream in(tmp.file("opened.txt"));
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, link + "|1");
    EXPECT_FALSE(std::filesystem::exists(tmp.file("pwned")));
}

} // namespace
