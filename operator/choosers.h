#pragma once
// The font chooser and the colour chooser of the format panel, and the file choosers for saving
// an export and reading a list. All are modal and say whether the operator confirmed. Tests answer
// them through ChooserScript instead of a person.
#include "core/boardtypes.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QFontDialog;
class QPushButton;

namespace sb {

// What the font chooser edits: face, size, the four flags and the text colour (0x00BBGGRR).
struct FontChoice {
    FontSpec font;
    int32_t colour = 0;
    bool operator==(const FontChoice&) const = default;
};

// nullopt when the operator cancels.
std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial);
std::optional<int32_t> chooseColour(QWidget* parent, int32_t initial);
// A file to save to, starting at suggested (a path whose suffix is added when the operator
// types a name without one); filters as QFileDialog takes them.
std::optional<QString> chooseSavePath(QWidget* parent, const QString& caption,
                                      const QString& suggested, const QString& filters);
// A file to read, starting in the documents folder; filters as QFileDialog takes them.
std::optional<QString> chooseOpenPath(QWidget* parent, const QString& caption,
                                      const QString& filters);
// A folder to write into (a stick for a backup), starting in the documents folder.
std::optional<QString> chooseFolder(QWidget* parent, const QString& caption);
// Where a suggested file to save goes: the documents folder, else the home folder.
QString saveFolder();

// Scripted answers: while one is queued, the next chooser takes it instead of showing itself.
class ChooserScript {
  public:
    using FontAnswer = std::function<std::optional<FontChoice>(const FontChoice& shown)>;
    using ColourAnswer = std::function<std::optional<int32_t>(int32_t shown)>;

    static void answerNextFont(FontAnswer answer);
    static void answerNextFont(std::optional<FontChoice> answer);
    static void answerNextColour(std::optional<int32_t> answer);
    static void answerNextSavePath(std::optional<QString> answer);
    static void answerNextOpenPath(std::optional<QString> answer);
    static void answerNextFolder(std::optional<QString> answer);
    // Answers still queued; a test ends with none.
    static int pending();
    // What the last font chooser opened with.
    static std::optional<FontChoice> lastFontShown();
    static void reset();
};

// The font chooser: Qt's font dialog (face, size, underline, strike-out) with bold, italic and
// colour beside it. The font dialog has no colour, and it offers only the styles a family has:
// most Chinese faces have no bold or italic style, yet the board draws them synthesised.
class FontChooserDialog : public QDialog {
    Q_OBJECT
  public:
    FontChooserDialog(const FontChoice& initial, QWidget* parent = nullptr);
    FontChoice choice() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void showColour();

    QFontDialog* fonts_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    int32_t colour_ = 0;
    int32_t angle_ = 0;
};

} // namespace sb
