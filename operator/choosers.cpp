#include "choosers.h"

#include "windowtexts.h"

#include "board/gridmodel.h"
#include "board/mainwindow.h"
#include "core/gbk.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <deque>

namespace sb {
namespace {

struct Script {
    std::deque<ChooserScript::FontAnswer> fonts;
    std::deque<ChooserScript::ColourAnswer> colours;
    std::deque<QString> savePaths; // empty for a cancel
    std::deque<QString> openPaths;
    std::deque<QString> folders;
    std::optional<FontChoice> lastFontShown;
};

// Choosers run on the GUI thread only.
Script& script() {
    static Script s;
    return s;
}

// A file's icon and type from its name alone. Qt's own provider reads a file's first bytes
// when its name does not tell, and a file window goes on watching its folder: in the contest's
// folder every save would open the record's files from the board's process, and on Linux
// closing any descriptor of a file drops every lock the process holds on it. Called from the
// window's own file-listing thread too.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType type) const override { return styled_.icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        return styled_.icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QList<QMimeType> types = mimes_.mimeTypesForFileName(info.fileName());
        if (types.isEmpty())
            return info.suffix().isEmpty() ? QStringLiteral("File")
                                           : info.suffix() + QStringLiteral(" File");
        return types.front().comment().isEmpty() ? types.front().name() : types.front().comment();
    }

  private:
    QFileIconProvider styled_; // icons by kind, from the style: nothing is read
    QMimeDatabase mimes_;
};

// Every file window of the operator's never looks into files. Off Windows it is never the
// desktop's own either, which may read them the same way in this process; Windows locks by
// handle, so its own window is kept there.
void makeSafe(QFileDialog& dialog) {
    static NameOnlyIconProvider names;
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&names);
}

} // namespace

void ChooserScript::answerNextFont(FontAnswer answer) {
    script().fonts.push_back(std::move(answer));
}

void ChooserScript::answerNextFont(std::optional<FontChoice> answer) {
    answerNextFont([answer](const FontChoice&) { return answer; });
}

void ChooserScript::answerNextColour(std::optional<int32_t> answer) {
    script().colours.push_back([answer](int32_t) { return answer; });
}

void ChooserScript::answerNextSavePath(std::optional<QString> answer) {
    script().savePaths.push_back(answer.value_or(QString()));
}

void ChooserScript::answerNextOpenPath(std::optional<QString> answer) {
    script().openPaths.push_back(answer.value_or(QString()));
}

void ChooserScript::answerNextFolder(std::optional<QString> answer) {
    script().folders.push_back(answer.value_or(QString()));
}

int ChooserScript::pending() {
    const Script& s = script();
    return static_cast<int>(s.fonts.size() + s.colours.size() + s.savePaths.size() +
                            s.openPaths.size() + s.folders.size());
}

std::optional<FontChoice> ChooserScript::lastFontShown() {
    return script().lastFontShown;
}

void ChooserScript::reset() {
    script() = Script{};
}

std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) {
    Script& s = script();
    s.lastFontShown = initial;
    if (!s.fonts.empty()) {
        const ChooserScript::FontAnswer answer = std::move(s.fonts.front());
        s.fonts.pop_front();
        return answer(initial);
    }
    FontChooserDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<int32_t> chooseColour(QWidget* parent, int32_t initial) {
    Script& s = script();
    if (!s.colours.empty()) {
        const ChooserScript::ColourAnswer answer = std::move(s.colours.front());
        s.colours.pop_front();
        return answer(initial);
    }
    const QColor chosen = QColorDialog::getColor(colourFromBgr(initial), parent);
    if (!chosen.isValid())
        return std::nullopt;
    return bgrFromColour(chosen);
}

std::optional<QString> chooseSavePath(QWidget* parent, const QString& caption,
                                      const QString& suggested, const QString& filters) {
    Script& s = script();
    if (!s.savePaths.empty()) {
        const QString answer = s.savePaths.front();
        s.savePaths.pop_front();
        return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
    }
    QFileDialog dialog(parent, caption, suggested, filters);
    makeSafe(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> chooseOpenPath(QWidget* parent, const QString& caption,
                                      const QString& filters) {
    Script& s = script();
    if (!s.openPaths.empty()) {
        const QString answer = s.openPaths.front();
        s.openPaths.pop_front();
        return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
    }
    QFileDialog dialog(parent, caption, saveFolder(), filters);
    makeSafe(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> chooseFolder(QWidget* parent, const QString& caption) {
    Script& s = script();
    if (!s.folders.empty()) {
        const QString answer = s.folders.front();
        s.folders.pop_front();
        return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
    }
    QFileDialog dialog(parent, caption, saveFolder());
    makeSafe(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

QString saveFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void FontChooserDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts(this);
    QDialog::changeEvent(event);
}

FontChooserDialog::FontChooserDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), colour_(initial.colour), angle_(initial.font.angle) {
    setObjectName(QStringLiteral("通用对话框1"));
    showTitle(this, "sb::FontChooserDialog", QT_TR_NOOP("字体"));

    // The font dialog is embedded as a plain widget; this dialog supplies the buttons.
    fonts_ = new QFontDialog(this);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setCurrentFont(toQFont(initial.font));

    bold_ = new QCheckBox(this);
    showText(bold_, "sb::FontChooserDialog", QT_TR_NOOP("粗体"));
    bold_->setObjectName(QStringLiteral("fontBold"));
    bold_->setChecked(initial.font.bold == 1);
    italic_ = new QCheckBox(this);
    showText(italic_, "sb::FontChooserDialog", QT_TR_NOOP("斜体"));
    italic_->setObjectName(QStringLiteral("fontItalic"));
    italic_->setChecked(initial.font.italic == 1);
    // A style picked from the family's own list counts too, both ways: picking "Bold" checks
    // the box and picking "Regular" after it clears it. Only a change of the list's style
    // moves a box, so a box checked for a family without that style stays checked when the
    // face or size changes.
    connect(fonts_, &QFontDialog::currentFontChanged, this,
            [this, shown = fonts_->currentFont()](const QFont& font) mutable {
                if (font.bold() != shown.bold())
                    bold_->setChecked(font.bold());
                if (font.italic() != shown.italic())
                    italic_->setChecked(font.italic());
                shown = font;
            });

    colourButton_ = new QPushButton(this);
    showText(colourButton_, "sb::FontChooserDialog", QT_TR_NOOP("颜色..."));
    colourButton_->setObjectName(QStringLiteral("fontColour"));
    connect(colourButton_, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(colourFromBgr(colour_), this);
        if (chosen.isValid()) {
            colour_ = bgrFromColour(chosen);
            showColour();
        }
    });
    showColour();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bold_);
    bottom->addWidget(italic_);
    bottom->addWidget(colourButton_);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(bottom);
}

void FontChooserDialog::showColour() {
    const QColor c = colourFromBgr(colour_);
    colourButton_->setStyleSheet(
        QStringLiteral("QPushButton { border-left: 24px solid %1; padding: 4px 8px; }")
            .arg(c.name()));
}

FontChoice FontChooserDialog::choice() const {
    const QFont font = fonts_->currentFont();
    FontChoice c;
    c.font.angle = angle_;
    c.font.faceName = gbk::encode(font.family());
    c.font.size = font.pointSize() > 0 ? font.pointSize() : 9;
    c.font.bold = bold_->isChecked() ? 1 : 0;
    c.font.italic = italic_->isChecked() ? 1 : 0;
    c.font.underline = font.underline() ? 1 : 0;
    c.font.strikeout = font.strikeOut() ? 1 : 0;
    c.colour = colour_;
    return c;
}

} // namespace sb
