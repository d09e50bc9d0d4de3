// Pictures as files: the display and the whole window written as
// uncompressed BMP files whatever their names say, and pictures read back by
// what the file holds rather than by its name (BMP, JPEG, PNG, ...).
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktr {

// The file types the picture dialogs offer, in the program's filter form.
inline constexpr const char* overlay_file_filter = "BITMAP FILES (*.JPG) | *.JPG";
inline constexpr const char* bitmap_file_filter = "BITMAP FILES (*.bmp) | *.bmp";

// Where the "OVERLAY" stamp stands, in the fixed display scale: its top left
// corner just below the top edge, a little left of the middle.
inline constexpr double overlay_stamp_x = 460;
inline constexpr double overlay_stamp_y = 253;

// The picture as an uncompressed Windows bitmap, 24 bits a pixel.
std::vector<std::uint8_t> bmp_bytes(const QImage& picture);

// Writes the picture as a BMP file, replacing any file of that name only
// once every byte is written. False with `problem` in words for the user.
bool write_bmp(const std::string& path, const QImage& picture, std::string& problem);

// The most a picture file may hold.
inline constexpr std::size_t largest_picture_file = std::size_t{64} << 20;

// Reads a picture file, recognising its format by its content, as a 32-bit
// picture of `size` (a picture of another size is scaled to it). Nothing,
// with `problem` in words for the user, when it is not a picture.
std::optional<QImage> read_picture(const std::string& path, QSize size, std::string& problem);

// Prints "OVERLAY" in the display's text font and the colour 0x00BBGGRR at
// its place on a display picture.
void stamp_overlay(QImage& picture, std::int32_t rgb);

}  // namespace ktr
