/*
 * Plays one looping music file. The state machine lets a call through only in the states where it
 * makes sense, and the Qt backend turns it into a media player call, or into nothing while no
 * player has been made yet. The state is set straight after the backend call without asking for
 * its result, so it records what was requested, not what the device does.
 */
#include "player/MusicPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace player {

QtMusicBackend::QtMusicBackend() = default;

QtMusicBackend::~QtMusicBackend()
{
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

void QtMusicBackend::setSource(const QString& path)
{
    // The media player is made for the first music only: an effect without music never
    // needs the media back end.
    if (!m_player && path.isEmpty())
        return;
    if (!m_player) {
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
        m_player->setLoops(QMediaPlayer::Infinite);
    }
    // An empty path becomes an empty QUrl, which unloads the file but keeps the player object for
    // the next one.
    m_player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void QtMusicBackend::play()
{
    if (m_player)
        m_player->play();
}
void QtMusicBackend::pause()
{
    if (m_player)
        m_player->pause();
}
void QtMusicBackend::stop()
{
    if (m_player)
        m_player->stop();
}
void QtMusicBackend::setPosition(std::int64_t ms)
{
    if (m_player)
        m_player->setPosition(ms);
}

void CPlayerWM::Create(const QString& path)
{
    m_backend->setSource(path);
    m_backend->play();
    m_state = Playing;
}

void CPlayerWM::Play()
{
    if (m_state == Paused) {
        m_backend->play();
        m_state = Playing;
    } else if (m_state == Stopped) {
        m_backend->setPosition(0);
        m_backend->play();
        m_state = Playing;
    }
}

void CPlayerWM::Pause()
{
    if (m_state == Playing) {
        m_backend->pause();
        m_state = Paused;
    }
}

void CPlayerWM::Stop()
{
    if (m_state == Playing || m_state == Paused) {
        m_backend->stop();
        m_state = Stopped;
    }
}

void CPlayerWM::Close()
{
    // A second Close finds None and leaves the backend alone.
    if (m_state != None) {
        m_backend->stop();
        m_backend->setSource(QString());
    }
    m_state = None;
}

} // namespace player
