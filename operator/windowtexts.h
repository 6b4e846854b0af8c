#pragma once
// The texts a person reads in the operator's windows, kept with their source (Simplified
// Chinese) and translation context on the widget that shows them, so that a window shows every
// one of them again in the language just chosen (QEvent::LanguageChange). A window's own
// changing texts (news, counts) are set again by the window itself.
#include <QSize>
#include <QStringList>

class QComboBox;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace sb {

// Shows the source's translation as the widget's text (a button's or a label's text, a group's
// title, a spin box's suffix) and keeps the source for retranslateTexts.
void showText(QWidget* widget, const char* context, const char* source);
// The same for a window's title, a spin box's text for its lowest value, and the items of a
// list, the headings of a table and the tabs of a tab widget, in their order.
void showTitle(QWidget* window, const char* context, const char* source);
void showLowestText(QWidget* spinBox, const char* context, const char* source);
void showItems(QComboBox* list, const char* context, const QList<const char*>& sources);
void showHeadings(QTableWidget* table, const char* context, const QList<const char*>& sources);
void showTab(QTabWidget* tabs, int index, const char* context, const char* source);

// Shows every text kept by the functions above again, in root and all its children, through
// the translators installed now.
void retranslateTexts(QWidget* root);

// Widens the buttons, labels and switches of a window placed by pixel rects, and the group
// boxes that hold them, to their texts, moving what stands to their right by as much, and the
// window with them; a word-wrapped label is widened until its text fits its height. A text that
// fits changes nothing, so a window whose texts all fit keeps its designed geometry exactly.
// Can be called again after a change of language: it works from the designed rects.
void fitTextsToWidgets(QWidget* window, QSize designed);

// The width a button, switch or single-line label needs to show its text whole: the text's
// advance in its font plus the style's margins; 0 for any other widget.
int textWidthOf(const QWidget* widget);

} // namespace sb
