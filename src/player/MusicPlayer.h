#pragma once
// The player's music: a state machine over a small backend (Qt Multimedia in the program, a
// recording fake in tests, since a test machine may have no sound device).
#include <QString>
#include <cstdint>
#include <memory>

class QMediaPlayer;
class QAudioOutput;

namespace player {

class MusicBackend {
public:
    virtual ~MusicBackend() = default;
    virtual void setSource(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(std::int64_t ms) = 0;
};

// QMediaPlayer with an audio output, repeating without end.
class QtMusicBackend final : public MusicBackend {
public:
    QtMusicBackend();
    ~QtMusicBackend() override;
    void setSource(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setPosition(std::int64_t ms) override;

private:
    // Destroyed player first, then its output.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

// State byte: 0 none, 1 playing, 2 paused, 3 stopped.
class CPlayerWM {
public:
    enum State : std::uint8_t { None = 0, Playing = 1, Paused = 2, Stopped = 3 };

    explicit CPlayerWM(std::unique_ptr<MusicBackend> backend) : m_backend(std::move(backend)) {}

    // Starts path from its beginning (any state).
    void Create(const QString& path);
    // Resumes (paused) or restarts (stopped); nothing without music or while playing.
    void Play();
    void Pause();
    void Stop();
    // Releases the music file (before it is replaced or removed): state none.
    void Close();
    State state() const { return m_state; }

private:
    std::unique_ptr<MusicBackend> m_backend;
    State m_state = None;
};

} // namespace player
