// The beep over Qt Widgets, and the background music through the player module beside the
// program (platform/win/music, over Qt Multimedia), loaded on the first play.
#include "platform/win/sound.h"

#include <dlfcn.h>

#include "platform/win/clipboard.h"
#include "platform/win/system.h"

#include <QApplication>
#include <QFileInfo>

namespace win {

namespace {

std::function<void()>& Beeper() {
    static std::function<void()> beeper;
    return beeper;
}

// The module's two functions; both null when it is missing or not ours (the music is then silent).
struct PlayerModule {
    bool (*play)(const char* path) = nullptr;
    void (*stop)() = nullptr;
};

const PlayerModule& Player() {
    static const PlayerModule module = [] {
        PlayerModule m;
        const std::string folder = ExecutableFolder();
        // Kept open for the process's life: the player's objects live in it.
        void* lib = folder.empty() ? nullptr : dlopen((folder + "orvik_music.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) return m;
        m.play = reinterpret_cast<bool (*)(const char*)>(dlsym(lib, "orvik_music_play"));
        m.stop = reinterpret_cast<void (*)()>(dlsym(lib, "orvik_music_stop"));
        if (!m.play || !m.stop) m = PlayerModule{};
        return m;
    }();
    return module;
}

// One player for the program, made on the first play and stopped before the application object
// goes (the player is its child), so that it never outlives the media back end.
class PlatformMusic final : public MusicService {
public:
    bool PlayLooped(const std::string& path) override {
        Stop();
        if (!QCoreApplication::instance()) return false;
        if (!QFileInfo(QString::fromStdString(path)).isFile()) return false;
        const PlayerModule& player = Player();
        if (!player.play || !player.play(path.c_str())) return false;
        playing_ = true;
        AtApplicationEnd(&ForgetPlayer);
        return true;
    }
    void Stop() override {
        if (!playing_) return;
        playing_ = false;
        Player().stop();
    }
    static void ForgetPlayer();

private:
    bool playing_ = false;
};

PlatformMusic& Platform() {
    static PlatformMusic music;
    return music;
}

void PlatformMusic::ForgetPlayer() { Platform().Stop(); }

MusicService* g_music = nullptr;

}  // namespace

void Beep() {
    if (Beeper()) {
        Beeper()();
        return;
    }
    if (qApp) QApplication::beep();
}

void SetBeeper(std::function<void()> beeper) { Beeper() = std::move(beeper); }

MusicService& Music() { return g_music ? *g_music : Platform(); }

void SetMusicService(MusicService* service) { g_music = service; }

}  // namespace win
