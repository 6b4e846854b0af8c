#pragma once
// The cues through SDL's audio: Debian's libsdl2 on Linux (PulseAudio, PipeWire or ALSA, as
// the machine has), SDL2.dll in the Windows zip (WASAPI). The device is opened at the first
// cue, so a board whose cues are off, or that never reaches one, opens no sound at all;
// SDL_AUDIODRIVER chooses a driver as SDL documents (the tests use its "disk" one).
#include "sound/cueplayer.h"

namespace sb {

class SdlCuePlayer : public CuePlayer {
  public:
    SdlCuePlayer() = default;
    ~SdlCuePlayer() override;
    SdlCuePlayer(const SdlCuePlayer&) = delete;
    SdlCuePlayer& operator=(const SdlCuePlayer&) = delete;

    bool play(ClockCue cue, int32_t choice) override;
    QString error() const override { return error_; }
    bool playing() const override { return queuedBytes() > 0; }
    // What is still to be played, in bytes: 0 once the sound is out (or none was).
    uint32_t queuedBytes() const;
    // The audio driver SDL chose, once a cue opened it ("pulseaudio", "wasapi", "disk").
    QString driver() const;

  private:
    bool open();
    bool fail(const QString& what);

    bool audioStarted_ = false;
    uint32_t device_ = 0;
    QString error_;
};

} // namespace sb
