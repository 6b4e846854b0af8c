#include "sound/sdlcueplayer.h"

#include <QFile>

#ifdef SB_SDL2_SONAME
#include <dlfcn.h>
#endif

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

// On Linux SDL, and the sound servers' libraries it links, are loaded at the first cue, not
// with the board: they cost every start about 1.5 ms and 5.5 MB, for a clock few evenings ring.
// On Windows SDL2.dll is linked, as the zip's list of DLLs follows the board's imports.
#define SB_SDL_FUNCTIONS(X)                                                                        \
    X(SDL_SetMainReady)                                                                            \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_GetError)                                                                                \
    X(SDL_SetError)                                                                                \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_RWFromConstMem)                                                                          \
    X(SDL_LoadWAV_RW)                                                                              \
    X(SDL_FreeWAV)                                                                                 \
    X(SDL_ClearQueuedAudio)                                                                        \
    X(SDL_QueueAudio)                                                                              \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_GetQueuedAudioSize)                                                                      \
    X(SDL_GetCurrentAudioDriver)

struct Sdl {
#define SB_SDL_POINTER(name) decltype(&::name) name = nullptr;
    SB_SDL_FUNCTIONS(SB_SDL_POINTER)
#undef SB_SDL_POINTER
    QString error; // why the library cannot be used; empty when it can
};

const Sdl& sdl() {
    static const Sdl library = [] {
        Sdl loaded;
#ifdef SB_SDL2_SONAME
        // Kept loaded until exit: the device plays from SDL's own thread.
        void* handle = dlopen(SB_SDL2_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded.error = QString::fromLocal8Bit(dlerror());
            return loaded;
        }
        bool complete = true;
#define SB_SDL_RESOLVE(name)                                                                       \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                       \
    complete = complete && loaded.name != nullptr;
        SB_SDL_FUNCTIONS(SB_SDL_RESOLVE)
#undef SB_SDL_RESOLVE
        if (!complete)
            loaded.error = QStringLiteral("%1 lacks a function the board needs")
                               .arg(QStringLiteral(SB_SDL2_SONAME));
#else
#define SB_SDL_LINKED(name) loaded.name = &::name;
        SB_SDL_FUNCTIONS(SB_SDL_LINKED)
#undef SB_SDL_LINKED
#endif
        return loaded;
    }();
    return library;
}

} // namespace

SdlCuePlayer::~SdlCuePlayer() {
    if (device_ != 0)
        sdl().SDL_CloseAudioDevice(device_);
    if (audioStarted_)
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlCuePlayer::fail(const QString& what) {
    error_ = what + QStringLiteral(": ") + QString::fromUtf8(sdl().SDL_GetError());
    return false;
}

bool SdlCuePlayer::open() {
    if (device_ != 0)
        return true;
    if (!sdl().error.isEmpty()) {
        error_ = QStringLiteral("SDL: ") + sdl().error;
        return false;
    }
    if (!audioStarted_) {
        sdl().SDL_SetMainReady();
        if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return fail(QStringLiteral("SDL audio"));
        audioStarted_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = kFormat;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    // SDL converts to what the device takes; the default device is the one the hall set up.
    device_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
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
    SDL_AudioSpec sound{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!sdl().SDL_LoadWAV_RW(
            sdl().SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1, &sound,
            &samples, &length))
        return fail(file.fileName());
    bool queued = false;
    if (sound.freq != kRate || sound.format != kFormat || sound.channels != kChannels) {
        sdl().SDL_SetError("not %d Hz 16-bit mono", kRate);
    } else {
        // A new cue cuts off the one before: the hall hears what the clock says now.
        sdl().SDL_ClearQueuedAudio(device_);
        queued = sdl().SDL_QueueAudio(device_, samples, length) == 0;
    }
    sdl().SDL_FreeWAV(samples);
    if (!queued)
        return fail(file.fileName());
    sdl().SDL_PauseAudioDevice(device_, 0);
    return true;
}

uint32_t SdlCuePlayer::queuedBytes() const {
    return device_ != 0 ? sdl().SDL_GetQueuedAudioSize(device_) : 0;
}

QString SdlCuePlayer::driver() const {
    const char* name = audioStarted_ ? sdl().SDL_GetCurrentAudioDriver() : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace sb
