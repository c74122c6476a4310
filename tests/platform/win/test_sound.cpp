// The sound service: the platform's music player plays nothing it cannot find, and a test's
// player and beeper take the platform's place until removed.
#include "platform/win/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_sound {

namespace {

class Recorder : public win::MusicService {
public:
    std::vector<std::string> calls;
    bool PlayLooped(const std::string& path) override {
        calls.push_back(path);
        return true;
    }
    void Stop() override { calls.push_back("stop"); }
};

TEST(Sound, ThePlatformPlayerRefusesWhatItCannotPlay) {
    // No application object in this program, and no such file: nothing starts, nothing fails.
    EXPECT_FALSE(win::Music().PlayLooped("/nonexistent/OrvikSlide.hcl"));
    win::Music().Stop();
    Recorder r;
    win::SetMusicService(&r);
    EXPECT_TRUE(win::Music().PlayLooped("/a"));
    win::Music().Stop();
    win::SetMusicService(nullptr);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"/a", "stop"}));
    EXPECT_FALSE(win::Music().PlayLooped("/a"));
    int beeps = 0;
    win::SetBeeper([&] { ++beeps; });
    win::Beep();
    win::SetBeeper(nullptr);
    win::Beep();  // no application object: silent
    EXPECT_EQ(beeps, 1);
}

}  // namespace

}  // namespace test_sound
