#pragma once
// The format panel on a real main window, and the settings file read apart from the store.
#include "boardfixture.h"
#include "core/convert.h"
#include "core/inidocument.h"
#include "operator/alignmentwindow.h"
#include "operator/cellstyles.h"
#include "operator/competitionsettingswindow.h"
#include "operator/formatsettingswindow.h"
#include "terminals/hallnet/messages.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

namespace sbtest {

using namespace sb;

class FormatPanel : public sbtest::BoardFixture {
  protected:
    void clickOnPanel(const char* button) {
        auto* b = onPanel<QPushButton>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void openOnTable() { rightPress(viewport(), cellCentre(1, 1)); }
};

// The settings file as it is on disk, parsed apart from the store, so that a value the store
// holds only in memory does not pass for a stored one.
class FileOnDisk {
  public:
    explicit FileOnDisk(const sbtest::TempSettings& settings)
        : document_(IniDocument::parse(settings.read())) {}
    // nullopt when the file does not hold the key.
    std::optional<QByteArray> value(const SettingKey& key) const {
        const auto v = document_.value(key.section, key.name);
        return v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt;
    }
    // The file's value, or the key's default where the file has none: a value equal to the
    // default of a key the file lacks is not written.
    QByteArray inEffect(const SettingKey& key) const { return value(key).value_or(key.fallback); }

  private:
    IniDocument document_;
};

inline std::optional<QByteArray> inFile(const sbtest::TempSettings& settings,
                                        const SettingKey& key) {
    return FileOnDisk(settings).value(key);
}

// A font unlike the default in every part.
inline FontChoice heavyFont() {
    FontChoice c;
    c.font.faceName = g("黑体");
    c.font.size = 30;
    c.font.bold = 1;
    c.font.underline = 1;
    c.colour = 0x0000FF;
    return c;
}

} // namespace sbtest
