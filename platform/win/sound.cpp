// The beep and the background music over Qt Widgets and Qt Multimedia.
#include "platform/win/sound.h"

#include "platform/win/clipboard.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace win {

namespace {

std::function<void()>& Beeper() {
    static std::function<void()> beeper;
    return beeper;
}

// One player for the program, made on the first play and gone with the application object (its
// parent), so that it never outlives the media back end.
class PlatformMusic final : public MusicService {
public:
    bool PlayLooped(const std::string& path) override {
        Stop();
        if (!QCoreApplication::instance()) return false;
        const QString file = QString::fromStdString(path);
        if (!QFileInfo(file).isFile()) return false;
        player_ = new QMediaPlayer(QCoreApplication::instance());
        auto* output = new QAudioOutput(player_);
        player_->setAudioOutput(output);
        // Where the back end has no audio device the player reports an error and stays silent.
        player_->setLoops(QMediaPlayer::Infinite);
        player_->setSource(QUrl::fromLocalFile(file));
        player_->play();
        AtApplicationEnd(&ForgetPlayer);
        return true;
    }
    void Stop() override {
        if (!player_) return;
        QMediaPlayer* p = player_;
        player_ = nullptr;
        p->stop();
        p->setSource(QUrl());
        p->deleteLater();
    }
    static void ForgetPlayer();

private:
    QMediaPlayer* player_ = nullptr;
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
