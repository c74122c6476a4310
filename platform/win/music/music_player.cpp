// The music player of the module orvik_music: one file played over and over until stopped.
// platform/win/sound.cpp finds the two functions by name.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

namespace {

// A child of the application object, so that it never outlives the media back end.
QPointer<QMediaPlayer> g_player;

}  // namespace

extern "C" {

// Stops what plays, then plays the file (a UTF-8 path) from its start and again each time it
// ends. False when nothing could be started (no application object, no such file).
__attribute__((visibility("default"))) bool orvik_music_play(const char* path) {
    if (g_player) {
        g_player->stop();
        g_player->setSource(QUrl());
        g_player->deleteLater();
        g_player = nullptr;
    }
    if (!path || !QCoreApplication::instance()) return false;
    const QString file = QString::fromUtf8(path);
    if (!QFileInfo(file).isFile()) return false;
    g_player = new QMediaPlayer(QCoreApplication::instance());
    auto* output = new QAudioOutput(g_player);
    g_player->setAudioOutput(output);
    // Where the back end has no audio device the player reports an error and stays silent.
    g_player->setLoops(QMediaPlayer::Infinite);
    g_player->setSource(QUrl::fromLocalFile(file));
    g_player->play();
    return true;
}

// Stops and lets the file go; nothing when nothing plays.
__attribute__((visibility("default"))) void orvik_music_stop() {
    if (!g_player) return;
    QMediaPlayer* p = g_player;
    g_player = nullptr;
    p->stop();
    p->setSource(QUrl());
    p->deleteLater();
}

}  // extern "C"
