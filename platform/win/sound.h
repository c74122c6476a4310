// Sounds: the warning beep and background music, a sound file played over and over until it is
// stopped (Qt Multimedia; the media back end tells the file's kind by its content, so any name
// will do). Without an audio output nothing is heard and nothing fails.
#pragma once

#include <functional>
#include <string>

namespace win {

// The desktop's warning beep.
void Beep();
// Tests count beeps instead; nullptr restores the desktop's.
void SetBeeper(std::function<void()> beeper);

// What plays the music: the platform's player, or a test's in its place.
class MusicService {
public:
    virtual ~MusicService() = default;
    // Stops what plays, then plays the file from its start and again each time it ends. False
    // when nothing could be started (no application object, no media back end, no file).
    virtual bool PlayLooped(const std::string& path) = 0;
    // Stops and lets the file go; nothing when nothing plays.
    virtual void Stop() = 0;
};
MusicService& Music();
// Tests put a service of their own in place; nullptr restores the platform's.
void SetMusicService(MusicService* service);

}  // namespace win
