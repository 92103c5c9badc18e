// The device: vibration pulses with their times, and which addresses may leave the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::LogCapture;

namespace {

// Pulses the device every half second for five seconds, the way a launch does.
class Buzzer : public ComponentOf<Buzzer> {
 public:
  // The pulse repeats from delay 0 every 0.5 s, and a second timer cancels it by its name after 5
  // s, so the string passed to cancelInvoke must match the one given to invokeRepeating.
  void onFirstActive() override {
    invokeRepeating("Vibrate", 0, 0.5f, [this] { engine().service<Device>().vibrate(); });
    invoke("StopVibrating", 5, [this] { cancelInvoke("Vibrate"); });
  }
};

TEST(Device, VibrationPulsesAreRecordedWithTheirTimes) {
  Engine engine;
  // A second passes first, so a pulse time counted from the buzzer's own start would read 0
  // instead of 1 and fail below.
  engine.runFor(1.0);
  engine.createObject("ramp").addComponent<Buzzer>();
  // Longer than the 5 s of pulsing: a repeat that outlived its cancel would stretch the span
  // checked below past 5 s.
  engine.runFor(8.0);
  const auto& pulses = engine.service<Device>().recording()->pulses();
  // Steps of 0.5 s from 0 to 5 give 11 pulses, or 10 if the cancel runs before the pulse due at 5
  // s; both are accepted.
  ASSERT_GE(pulses.size(), 10u);
  EXPECT_NEAR(pulses.front().time, 1.0, kFrame + 1e-6);  // the frame the buzzer starts
  for (size_t i = 1; i < pulses.size(); ++i) EXPECT_NEAR(pulses[i].time - pulses[i - 1].time, 0.5, 1e-4);
  EXPECT_LE(pulses.back().time - pulses.front().time, 5.0 + 1e-4);
  EXPECT_NEAR(pulses.back().unscaledTime, pulses.back().time, 1e-6);
}

TEST(Device, OnlyWellFormedWebAddressesAreOpened) {
  const std::vector<std::string> accepted = {
      "http://example.com",
      "https://play.google.com/store/apps/details?id=com.example.space",
      "HTTPS://Example.COM/Path#top",
      "HtTp://example.com:8080/",
      "http://127.0.0.1/x",
      "http://[::1]:80/",
      "https://example.com?q=1",
  };
  // Other schemes, missing slashes or host, user names, malformed hosts, bad ports, and spaces,
  // control or non-ASCII characters. The explicit length 22 keeps the zero byte and the x after
  // it; without it the string would end after 20 characters as a well-formed address.
  const std::vector<std::string> refused = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "intent://scan/#Intent;scheme=zxing;package=com.google.zxing.client.android;end",
      "market://details?id=com.example",
      "ftp://example.com/",
      "mailto:parent@example.com",
      "https:example.com",
      "https:/example.com",
      "https://",
      "https:///etc/passwd",
      "https://user@evil.example",
      "https://-bad.example",
      "https://a..b",
      "https://example.com.",
      "https://exa mple.com",
      " https://example.com",
      "https://example.com/\nrm",
      std::string("https://example.com/\0x", 22),
      "https://example.com:0/",
      "https://example.com:99999/",
      "https://example.com:/",
      "https://[zz]/",
      "https://ex\xC3\xA4mple.com/",
      "",
  };
  LogCapture log;
  Engine engine;
  Device& device = engine.service<Device>();
  for (const auto& url : accepted) EXPECT_TRUE(device.openUrl(url)) << url;
  // Compares whole strings in order, so the mixed-case scheme and host must be recorded exactly as
  // given.
  EXPECT_EQ(device.recording()->openedUrls(), accepted);
  for (const auto& url : refused) {
    // Cleared for each address, so that an earlier refusal's message cannot satisfy the check.
    log.clear();
    EXPECT_FALSE(device.openUrl(url)) << url;
    EXPECT_TRUE(log.hasPart("Refused to open")) << url;
  }
  EXPECT_EQ(device.recording()->openedUrls().size(), accepted.size());
}

TEST(Device, AddressWithShellCharactersGoesVerbatimToTheBackendOnlyWhenItIsWeb) {
  // The device owns its backend, so the backend writes to a list held by the test, which can still
  // be read after the handover.
  struct Browser : DeviceBackend {
    explicit Browser(std::vector<std::string>& opened) : opened(opened) {}
    void vibrate() override {}
    bool openUrl(const std::string& url) override {
      opened.push_back(url);
      return false;  // the system could not open it
    }
    std::vector<std::string>& opened;
  };
  const std::string web = "https://example.com/g?id=$(reboot)&x=`id`;y|z>w'\"<>*~!";
  LogCapture log;
  Engine engine;
  std::vector<std::string> opened;
  Device& device = engine.service<Device>();
  device.setBackend(std::make_unique<Browser>(opened));
  EXPECT_EQ(device.recording(), nullptr);
  // False is also what a refusal returns; only the list of opened addresses tells the two apart.
  EXPECT_FALSE(device.openUrl(web));  // the backend's answer comes back
  EXPECT_FALSE(device.openUrl("javascript:$(reboot)`id`"));
  EXPECT_FALSE(device.openUrl("file:///tmp/x;reboot"));
  EXPECT_EQ(opened, std::vector<std::string>{web});
  EXPECT_EQ(log.count("Refused to open \"javascript:$(reboot)`id`\": only http and https addresses are opened"), 1);
}

}  // namespace
