// The operator's file windows, opened for real on the contest's own folder while the board
// records: whatever changes in the folder, during the window and after it, nothing in the
// board's process opens the record's files, and the board keeps its locks on them.
#include "boardfixture.h"
#include "core/gbk.h"
#include "operator/historywindow.h"
#include "operator/operatordesk.h"
#include "operator/terminalswindow.h"
#include "record/contestrecord.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

using namespace sb;

namespace {

// Every open of a file in a folder, by anyone, while it watches.
class OpenWatch {
  public:
    explicit OpenWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // The files opened since the last call whose names start with the prefix.
    QStringList opened(const QString& prefix) {
        QStringList names;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (name.startsWith(prefix))
                    names.append(name);
                p += sizeof(inotify_event) + event->len;
            }
        return names;
    }

  private:
    int fd_;
};

// Whether another process finds SQLite's shared lock on the database held.
bool lockedForOthers(const QString& path) {
    return sbtest::lockedForOthers(path, sbtest::kSqliteSharedFirst, sbtest::kSqliteSharedSize);
}

class FileWindows : public sbtest::BoardFixture {
  protected:
    QString folder() const { return QFileInfo(settings.path()).absolutePath(); }
    QString recordName() const {
        return QFileInfo(ContestRecord::pathFor(settings.path())).fileName();
    }

    // What happens in the folder during an evening: a change the board records and saves,
    // and a file someone else puts there.
    void changeTheFolder() {
        static int n = 0;
        ++n;
        app->engine().editCell(2, 1, gbk::encode(QStringLiteral("选手%1").arg(n)));
        app->engine().flushMirror();
        sbtest::writeFile(folder() + QStringLiteral("/note-%1.txt").arg(n), "x");
        QTest::qWait(700); // the window's folder watch and its file-listing thread
    }

    // Opens a file window by pressing a button, shows it the contest's folder while the folder
    // changes, and closes it.
    QStringList openedDuringWindow(const std::function<void()>& press) {
        OpenWatch watch(folder());
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            dialog->setDirectory(folder());
            QTest::qWait(700);
            changeTheFolder();
            dialog->reject();
        });
        press();
        EXPECT_TRUE(shown) << "no file window opened";
        return watch.opened(recordName());
    }

    void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    template <typename T = QWidget> static T* in(QWidget* window, const char* name) {
        return window ? window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
};

} // namespace

TEST_F(FileWindows, NoneOpensTheRecordAndItsLocksStay) {
    app->engine().editCell(2, 1, gbk::encode(QStringLiteral("选手")));
    const QString record = ContestRecord::pathFor(settings.path());
    ASSERT_TRUE(QFileInfo::exists(record + "-wal"));
    ASSERT_TRUE(lockedForOthers(record));

    const struct {
        const char* window;
        std::function<void()> press;
    } windows[] = {
        {"导入选手名单",
         [&] {
             rightPress(window, background());
             click(onPanel<QPushButton>("按钮_导入选手名单"));
         }},
        {"导出成绩",
         [&] {
             rightPress(window, background());
             click(onPanel<QPushButton>("按钮_历史记录"));
             click(in<QPushButton>(desk().historyWindow(), "按钮_导出成绩"));
         }},
        {"导出历史", [&] { click(in<QPushButton>(desk().historyWindow(), "按钮_导出历史")); }},
        {"备份比赛",
         [&] {
             rightPress(window, background());
             click(onPanel<QPushButton>("按钮_备份比赛"));
         }},
        {"打印链接单",
         [&] {
             rightPress(window, background());
             click(onPanel<QPushButton>("按钮_终端链接"));
             click(in<QPushButton>(desk().terminalsWindow(), "按钮_打印链接单"));
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        EXPECT_EQ(openedDuringWindow(w.press).join(u' ').toStdString(), "");
        EXPECT_TRUE(lockedForOthers(record));
    }
    // The windows are closed, and the folder goes on changing.
    OpenWatch after(folder());
    changeTheFolder();
    changeTheFolder();
    EXPECT_EQ(after.opened(recordName()).join(u' ').toStdString(), "");
    EXPECT_TRUE(lockedForOthers(record));
}

TEST_F(FileWindows, ThePanelBacksUpTheContestMidRoundOntoAStick) {
    app->engine().editCell(2, 1, gbk::encode(QStringLiteral("选手")));
    QTemporaryDir stick;
    sb::ChooserScript::answerNextFolder(stick.path());
    rightPress(window, background());
    click(onPanel<QPushButton>("按钮_备份比赛"));
    const QStringList copies = QDir(stick.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(copies.size(), 1);
    const QDir copy(stick.filePath(copies.front()));
    const QString settingsName = QFileInfo(settings.path()).fileName();
    EXPECT_TRUE(copy.exists(settingsName));
    EXPECT_TRUE(copy.exists(QFileInfo(ContestRecord::pathFor(settings.path())).fileName()));
    auto* notice = window->findChild<QLabel*>("notice-backup");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(QDir::toNativeSeparators(copy.path())))
        << notice->text().toStdString();
    // The copy holds the edit: the file was brought up to the record before it was copied.
    sb::SettingsStore copied(copy.filePath(settingsName));
    copied.load();
    EXPECT_EQ(gbk::decode(copied.read(sb::keys::cellValue(2, 1))), QStringLiteral("选手"));

    sb::ChooserScript::answerNextFolder(stick.filePath("gone"));
    rightPress(window, background());
    click(onPanel<QPushButton>("按钮_备份比赛"));
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("备份失败")))
        << notice->text().toStdString();
}

#endif
