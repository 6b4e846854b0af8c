#pragma once
// What a setting's widget needs, carried by its row (core/competitionsettings.h,
// core/boardsettings.h): the window that shows it, what kind of widget, its object name and
// caption, its unit and step, and its place. The operator's windows build and bind every
// widget from these, so a row and its widget cannot disagree.
#include <cstdint>
#include <span>

namespace sb {

// The operator's windows that show settings, by what they show.
enum class SettingWindow : uint8_t {
    None,        // not edited in a window
    Competition, // the competition settings ("CompetitionSettingsWindow")
    Terminals,   // the terminals' links ("终端链接窗口")
};

// The unit of a stored number. Seconds and milliseconds are both shown in seconds.
enum class SettingUnit : uint8_t { None, Seconds, Milliseconds };

// The whole numbers a setting may take, both ends included.
struct SettingRange {
    int32_t low, high;
};

struct SettingRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct SettingWidget {
    enum class Kind : uint8_t {
        None,     // no widget: how says how the setting changes
        Box,      // a line edit of the number as typed, refusing what the range does not hold
        Switch,   // a tick box, on for 1
        Number,   // a spin box over the range in seconds (milliseconds shown as seconds)
        Choice,   // a list with one text for each value of the range, the lowest first
        Duration, // a line edit of a time in seconds typed as m:ss, checked as the clock's are
    };

    SettingWindow window = SettingWindow::None;
    Kind kind = Kind::None;
    const char* name = nullptr;    // the object name, which tests and the design know it by
    const char* caption = nullptr; // UTF-8: a switch's own text, a label before anything else
    SettingUnit unit = SettingUnit::None;
    int32_t step = 1;                          // a number's step, in its unit
    const char* lowestText = nullptr;          // a number's text for the range's low end ("不限")
    std::span<const char* const> choices = {}; // a choice's texts
    int32_t shownLess = 0; // a box shows the value less this (teams: rows less the headings)
    // In a window of fixed size (the competition settings): where the caption and the widget
    // go. In a window laid out in lines (the terminals'): its line from the top, the widgets
    // of a line in the order of their rows, with space between them.
    SettingRect captionRect{}, rect{};
    int32_t line = 0;
    const char* how = nullptr; // without a widget: how an operator changes it, if at all
};

} // namespace sb
