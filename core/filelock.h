#pragma once
// One board per settings file. Two boards on one file would each overwrite the other's
// changes, so the board locks a file beside it before reading it and holds the lock until it
// ends.
#include "core/language.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace sb {

class SettingsLock {
  public:
    // Locks "<settings file>.lock" in the settings file's folder and records this process in
    // it. Returns nullopt when another board holds it or the lock file cannot be used; then
    // *holderMessage (if given) is a one-line message for the operator, in `language` (the
    // command line's unless given), that names the file and, when known, the holder's process
    // id.
    static std::optional<SettingsLock> acquire(const QString& settingsPath,
                                               QString* holderMessage = nullptr,
                                               std::optional<BoardLanguage> language = {});

    static QString lockPathFor(const QString& settingsPath);

    SettingsLock(SettingsLock&& other) noexcept;
    SettingsLock& operator=(SettingsLock&& other) noexcept;
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    // Releases the lock. The lock file stays: removing it would let a board that has it open
    // but not yet locked take a lock on a file no later board sees.
    ~SettingsLock();

  private:
    // A file descriptor on Linux, a HANDLE on Windows; -1 when released.
    explicit SettingsLock(qintptr handle) : handle_(handle) {}
    qintptr handle_ = -1;
};

} // namespace sb
