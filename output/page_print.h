// One page on a printer or into a PDF file: a picture at the page's top left
// corner at the size it has on the screen.
#pragma once

#include <QImage>

#include <string>
#include <vector>

class QPrinter;

namespace ktr {

inline constexpr const char* pdf_file_filter = "PDF FILES (*.pdf) | *.pdf";

// Prints `picture` as one page on `printer`. Each screen pixel is
// 1/screen_dpi inch on paper; a picture wider or taller than the page's
// printable area is shrunk to fit it. False with `problem` in words for the
// user when the printer refused the page.
bool print_picture(QPrinter& printer, const QImage& picture, double screen_dpi, std::string& problem);

// Points `printer` at a PDF file instead of a printer.
void print_to_pdf(QPrinter& printer, const std::string& path);

// The names of the printers the system knows, and its default one (empty
// without printers).
std::vector<std::string> installed_printers();
std::string default_printer();

}  // namespace ktr
