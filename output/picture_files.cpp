/*
 * Writes pictures as BMP bytes or files, reads picture files of any format Qt recognises at the
 * display's size, and stamps "OVERLAY" on a picture. bmp_bytes makes the bytes that write_bmp
 * saves, and an empty result means the encoding failed. read_picture caps the file's size before
 * decoding it.
 */
#include "output/picture_files.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "display/markers.h"
#include "display/user_scale.h"
#include "files/file_io.h"
#include "output/display_picture.h"

namespace ktr {

std::vector<std::uint8_t> bmp_bytes(const QImage& picture)
{
    // A 32-bit picture without alpha goes out as 24-bit BI_RGB rows.
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // An encoding failure gives no bytes, which write_bmp reports as no picture to write.
    if (!writer.write(opaque)) return {};
    const QByteArray& data = buffer.data();
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            reinterpret_cast<const std::uint8_t*>(data.constData()) + data.size()};
}

bool write_bmp(const std::string& path, const QImage& picture, std::string& problem)
{
    const std::vector<std::uint8_t> bytes = bmp_bytes(picture);
    if (bytes.empty()) {
        problem = "Cannot save ";
        problem += path;
        problem += ": there is no picture to write.";
        return false;
    }
    return save_file(path, bytes, problem);
}

std::optional<QImage> read_picture(const std::string& path, QSize size, std::string& problem)
{
    // Asking for one byte more than the limit lets an oversized file show up as a size above it.
    const auto bytes = read_file(path, problem, largest_picture_file + 1);
    if (!bytes) return std::nullopt;
    if (bytes->size() > largest_picture_file) {
        problem = "Cannot use ";
        problem += path;
        problem += " as an overlay: the file is larger than any picture of the display.";
        return std::nullopt;
    }
    QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // No format given: the reader looks at the content, not the name.
    QImageReader reader(&buffer);
    QImage picture = reader.read();
    if (picture.isNull()) {
        problem = "Cannot use ";
        problem += path;
        problem += " as an overlay: it is not a picture this program can read (";
        problem += reader.errorString().toStdString();
        problem += ").";
        return std::nullopt;
    }
    // The picture is stretched to exactly the requested size, ignoring its proportions.
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Whatever the file held, the result is 32-bit RGB, the layout that pixel_buffer draws into.
    return picture.convertToFormat(QImage::Format_RGB32);
}

void stamp_overlay(QImage& picture, std::int32_t rgb)
{
    DisplayMarks stamp;
    // The place is in the fixed display scale; paint_marks turns it into pixels with the display
    // font.
    stamp.text(overlay_stamp_x, overlay_stamp_y, "OVERLAY");
    paint_marks(picture, fixed_display_scale, stamp, rgb);
}

}  // namespace ktr
