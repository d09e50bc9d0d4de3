/*
 * Puts one picture on a printed page or into a PDF file, and lists the printers the system knows.
 * print_picture opens a painter on the printer and converts screen pixels to printer dots. It
 * shrinks the result to the printable area when needed and reports any failure in words that name
 * the printer or PDF file. print_to_pdf has to be called on the printer before print_picture for
 * the page to go to a file.
 */
#include "output/page_print.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace ktr {

bool print_picture(QPrinter& printer, const QImage& picture, double screen_dpi, std::string& problem)
{
    const std::string where = printer.outputFormat() == QPrinter::PdfFormat
                                  ? "the PDF file " + printer.outputFileName().toStdString()
                                  : "the printer " + printer.printerName().toStdString();
    if (picture.isNull()) {
        problem = "Nothing to print: the window picture is empty.";
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        problem = "Cannot print on ";
        problem += where;
        problem += ": it did not accept the page.";
        return false;
    }
    // Printer dots per screen pixel; a screen_dpi below 1 counts as 1, so this never divides by
    // zero or a negative number. For example, a 600 dpi printer and a 96 dpi screen give 6.25, so
    // 330 pixels become 2062.5 dots.
    const double dots_per_pixel = printer.resolution() / std::max(1.0, screen_dpi);
    const QRectF room(0, 0, printer.width(), printer.height());
    double width = picture.width() * dots_per_pixel;
    double height = picture.height() * dots_per_pixel;
    // One factor for both sides keeps the picture's proportions, and it never goes above 1, so a
    // picture is only shrunk and never enlarged. For example, 5000 dots into a 4800-dot page gives
    // 0.96.
    const double shrink = std::min({1.0, room.width() / width, room.height() / height});
    width *= shrink;
    height *= shrink;
    painter.drawImage(QRectF(0, 0, width, height), picture);
    if (!painter.end()) {
        problem = "Cannot print on ";
        problem += where;
        problem += ": the page could not be finished.";
        return false;
    }
    return true;
}

void print_to_pdf(QPrinter& printer, const std::string& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
}

std::vector<std::string> installed_printers()
{
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    return names;
}

std::string default_printer()
{
    return QPrinterInfo::defaultPrinterName().toStdString();
}

}  // namespace ktr
