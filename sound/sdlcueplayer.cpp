#include "sound/sdlcueplayer.h"

#include <QFile>

// The board has its own main(): SDL only plays sound here.
#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace sb {

namespace {

// tools/cuesounds.py writes every sound in this format, so the device is opened in it and a
// sound is queued as it is read.
constexpr int kRate = 16000;
constexpr SDL_AudioFormat kFormat = AUDIO_S16LSB;
constexpr Uint8 kChannels = 1;

} // namespace

SdlCuePlayer::~SdlCuePlayer() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (audioStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlCuePlayer::fail(const QString& what) {
    error_ = what + QStringLiteral(": ") + QString::fromUtf8(SDL_GetError());
    return false;
}

bool SdlCuePlayer::open() {
    if (device_ != 0)
        return true;
    if (!audioStarted_) {
        SDL_SetMainReady();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return fail(QStringLiteral("SDL audio"));
        audioStarted_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = kFormat;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    // SDL converts to what the device takes; the default device is the one the hall set up.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0)
        return fail(QStringLiteral("sound device"));
    return true;
}

bool SdlCuePlayer::play(ClockCue cue, int32_t choice) {
    error_.clear();
    QFile file(cueSoundResource(cue, choice));
    if (choice < 1 || choice > kCueSoundChoices || !file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("no sound %1").arg(file.fileName());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!open())
        return false;
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1,
                        &spec, &samples, &length))
        return fail(file.fileName());
    bool queued = false;
    if (spec.freq != kRate || spec.format != kFormat || spec.channels != kChannels) {
        SDL_SetError("not %d Hz 16-bit mono", kRate);
    } else {
        // A new cue cuts off the one before: the hall hears what the clock says now.
        SDL_ClearQueuedAudio(device_);
        queued = SDL_QueueAudio(device_, samples, length) == 0;
    }
    SDL_FreeWAV(samples);
    if (!queued)
        return fail(file.fileName());
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

uint32_t SdlCuePlayer::queuedBytes() const {
    return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0;
}

QString SdlCuePlayer::driver() const {
    const char* name = audioStarted_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace sb
