// How much text a box shows whole, and the boxes that take from the keyboard
// only what they show whole.
//
// A line edit scrolls a text wider than its room to keep the cursor in
// view, which cuts off its start; a readout cuts a wider text at both ends.
// The window makes each box that shows a number wide enough for the widest
// text it comes to hold (window_layout.cpp), and a box that is typed into
// refuses a key that would make its text wider than that.
#pragma once

#include <QFont>
#include <QValidator>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace ktr {

// The widest text, in pixels, that a line edit shows whole, unscrolled, at
// its present size (its frame, text margins and cursor left out).
int text_room(const QLineEdit* box);
// The widest text a readout label shows whole (its frame and margin left
// out).
int text_room(const QLabel* readout);

// How wide the widest of `texts` is in `font`, each digit taken as wide as
// the font's widest digit.
int widest_text_width(const QFont& font, const std::vector<std::string>& texts);

// The fonts a group of number boxes tries, first to last: `base`, the same
// condensed, then condensed a pixel smaller at a time.
std::vector<QFont> number_fonts(const QFont& base);

// Refuses what a user types into a line edit when the box would not show it
// whole, or when the number it reads as (read_number) is one `accepts`
// refuses. What the program writes into the box is not checked.
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    TypingLimit(QLineEdit* box, std::function<bool(double)> accepts = {});
    State validate(QString& text, int& position) const override;

private:
    QLineEdit* box_;
    std::function<bool(double)> accepts_;
};

}  // namespace ktr
