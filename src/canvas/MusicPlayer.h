#pragma once
// The music that plays with the effect: a small player state machine over an audio backend.
// States: 0 no backend yet, 1 playing, 2 paused, 3 stopped. Every run loops the file endlessly
// and Stop rewinds it.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace canvas {

// What plays the sound (Qt Multimedia in the program, a fake in tests).
class IMusicBackend {
public:
    virtual ~IMusicBackend() = default;
    // Makes the output; false when there is none (no audio device, no multimedia backend).
    virtual bool Open() = 0;
    // Plays url from its start, looping endlessly.
    virtual void PlayLooped(const QString& path) = 0;
    virtual void Resume() = 0;
    virtual void Pause() = 0;
    // Stops and rewinds.
    virtual void Stop() = 0;
};

// The backend new players get; tests replace it (null restores the Qt Multimedia one).
using MusicBackendFactory = std::function<std::unique_ptr<IMusicBackend>()>;
void SetMusicBackendFactory(MusicBackendFactory factory);
std::unique_ptr<IMusicBackend> MakeMusicBackend();

class CPlayerWM {
public:
    explicit CPlayerWM(std::unique_ptr<IMusicBackend> backend = MakeMusicBackend());
    virtual ~CPlayerWM();
    CPlayerWM(const CPlayerWM&) = delete;
    CPlayerWM& operator=(const CPlayerWM&) = delete;

    // Opens the backend the first time, stops what plays and plays path. False (state
    // unchanged) when the backend cannot be opened.
    bool Create(const QString& path);
    // Playing or paused: stops (state 3); otherwise nothing.
    void Stop();
    // Paused or stopped: plays on (state 1).
    void Play();
    // Playing: pauses (state 2).
    void Pause();

    std::uint8_t m_state = 0;

private:
    std::unique_ptr<IMusicBackend> m_backend;
};

} // namespace canvas
