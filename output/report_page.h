// The one-page report: the display's picture with what a customer needs
// beside it (the settings, the markers, the limit verdict, the note, the
// file and when it was made), as a PDF page whose words are text a reader
// can search and copy, on A4 or, where the system measures in inches,
// Letter.
#pragma once

#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace ktr {

struct ReportContent {
    std::string title;                                          // the file's name, or "Display"
    QImage display;                                             // the display's picture
    std::vector<std::pair<std::string, std::string>> settings;  // the frequency and level settings
    std::vector<std::string> markers;                           // a line for each marker shown
    std::string verdict;                                        // the limit verdict, or empty
    bool failed = false;                                        // the verdict a FAIL
    std::string limits;                                         // the limit file's name
    std::string note;                                           // the note pad's text
    std::string file;                                           // the file the display belongs to
    std::string file_date;                                      // its date box
    std::string made;                                           // when the report was made
};

// Letter where the system's locale measures in inches, A4 elsewhere.
bool report_on_letter();

// The page as PDF bytes; empty with `problem` set when it could not be made.
std::vector<std::uint8_t> report_pdf(const ReportContent& content, bool letter, std::string& problem);

}  // namespace ktr
