#pragma once
// The performance clock under load (clockpages.cpp).
#include <QString>
#include <QUrl>

// CONNS audience pages estimating the board's time and showing the clock the host starts,
// sampled for SECONDS against the board's clock; then paused.
int clockPages(const QString& base, int conns, int seconds, const QUrl& hostUrl);
// The host sets the clock to 99:59 and starts it, so that it runs through a flood.
int clockStart(const QUrl& hostUrl);
