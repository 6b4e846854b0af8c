#pragma once
// A real main window on a temporary settings file, with no socket, for driving the operator's
// side with mouse and keyboard events.
#include "app/scoreboardapp.h"
#include "operator/choosers.h"
#include "operator/formatsettingswindow.h"
#include "testutil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace sbtest {

class BoardFixture : public ::testing::Test {
  protected:
    // Settings file contents to start from (GBK); empty for none.
    virtual QByteArray initialFile() const { return {}; }
    // Whether the board serves its browser terminals (on a free port of loopback).
    virtual bool servesPages() const { return false; }

    void SetUp() override {
        const QByteArray file = initialFile();
        if (!file.isEmpty())
            settings.write(file);
        startAgain();
        net.clear();
    }

    // A new run of the board on the same settings file, its window shown.
    void startAgain() {
        window = nullptr;
        app.reset();
        store = std::make_unique<sb::SettingsStore>(settings.path());
        store->load();
        app = std::make_unique<sb::ScoreboardApp>(*store, &net);
        if (servesPages()) {
            app->web().setListenAddress(QHostAddress::LocalHost);
            app->start(quint16{0});
        } else {
            app->start();
        }
        window = &app->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override {
        EXPECT_EQ(sb::ChooserScript::pending(), 0) << "a scripted answer was never asked for";
        sb::ChooserScript::reset();
        window = nullptr;
        app.reset();
    }

    template <typename T = QWidget> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromUtf8(name));
    }
    QWidget* viewport() const { return window->table()->viewport(); }
    QPoint cellCentre(int row, int column) const {
        return window->table()->visualRect(window->grid().index(row, column)).center();
    }
    sb::OperatorDesk& desk() const { return app->desk(); }
    const sb::ContestState& contest() const { return app->engine().state(); }
    // The panel currently open, if any.
    sb::FormatSettingsWindow* panel() const { return desk().formatWindow(); }
    template <typename T = QWidget> T* onPanel(const char* name) const {
        return panel() ? panel()->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }

    void rightPress(QWidget* w, QPoint at = {}) {
        QTest::mousePress(w, Qt::RightButton, {}, at.isNull() ? w->rect().center() : at);
    }
    void leftPress(QWidget* w, QPoint at = {}) {
        QTest::mousePress(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }
    // A point of the board's own background, below the table.
    QPoint background() const { return {5, window->height() - 5}; }

    // Presses at one cell, drags to another and releases.
    void dragCells(int r1, int c1, int r2, int c2) {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, cellCentre(r1, c1));
        QMouseEvent move(QEvent::MouseMove, cellCentre(r2, c2),
                         viewport()->mapToGlobal(cellCentre(r2, c2)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &move);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cellCentre(r2, c2));
    }

    // Types text into the table's cursor cell as an operator would (any key starts the edit)
    // and commits it with Enter. Returns false when the cell refused to open an editor.
    bool typeIntoCursorCell(const QString& text) {
        QTableView* table = window->table();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(table, &key);
        QLineEdit* line = nullptr;
        for (QLineEdit* e : viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                line = e;
        if (!line)
            return false;
        line->setText(text); // the first key's text, whole
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits an Enter through its event queue
        return true;
    }

    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QByteArray read(const sb::SettingKey& key) const { return store->read(key); }

    TempSettings settings;
    RecordingTransport net;
    std::unique_ptr<sb::SettingsStore> store;
    std::unique_ptr<sb::ScoreboardApp> app;
    sb::MainWindow* window = nullptr;
};

} // namespace sbtest
