/*
 * Drives looping playback through a backend that comes from a replaceable factory or, without one,
 * from Qt Multimedia. The player's state decides which calls reach the backend: a successful Open
 * must come first, and calls that don't fit the state do nothing. Once state 0 is left it never
 * returns, so a backend is opened successfully once per player.
 */
#include "canvas/MusicPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace canvas {

namespace {

class QtMusicBackend : public IMusicBackend {
public:
    bool Open() override
    {
        // Without an audio device Open fails before any player object is made.
        if (QMediaDevices::defaultAudioOutput().isNull())
            return false;
        m_player = std::make_unique<QMediaPlayer>();
        m_output = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_output.get());
        if (!m_player->isAvailable()) {
            m_player.reset();
            m_output.reset();
            return false;
        }
        return true;
    }
    void PlayLooped(const QString& path) override
    {
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->setLoops(QMediaPlayer::Infinite);
        m_player->play();
    }
    void Resume() override { m_player->play(); }
    void Pause() override { m_player->pause(); }
    void Stop() override { m_player->stop(); }

private:
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
};

MusicBackendFactory& Factory()
{
    // A static inside the function is built on first use, so a factory can be set even during
    // static initialisation elsewhere.
    static MusicBackendFactory f;
    return f;
}

} // namespace

void SetMusicBackendFactory(MusicBackendFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<IMusicBackend> MakeMusicBackend()
{
    // An empty std::function tests false, which selects the Qt backend.
    if (Factory())
        return Factory()();
    return std::make_unique<QtMusicBackend>();
}

CPlayerWM::CPlayerWM(std::unique_ptr<IMusicBackend> backend) : m_backend(std::move(backend)) {}

CPlayerWM::~CPlayerWM() = default;

bool CPlayerWM::Create(const QString& path)
{
    if (!m_backend)
        return false;
    // A failed Open leaves state 0, so the next Create tries again.
    if (m_state == 0 && !m_backend->Open())
        return false;
    // A paused or stopped player skips this, and PlayLooped simply replaces its source.
    if (m_state == 1)
        Stop();
    m_backend->PlayLooped(path);
    m_state = 1;
    return true;
}

void CPlayerWM::Stop()
{
    if (m_state == 1 || m_state == 2) {
        m_backend->Stop();
        m_state = 3;
    }
}

void CPlayerWM::Play()
{
    if (m_state == 2 || m_state == 3) {
        m_backend->Resume();
        m_state = 1;
    }
}

void CPlayerWM::Pause()
{
    if (m_state == 1) {
        m_backend->Pause();
        m_state = 2;
    }
}

} // namespace canvas
