#pragma once
// A picture as plain data: rows of pixels, four bytes each in the order red, green, blue, alpha,
// which is the byte order of SDL's RGBA32 textures and of a canvas's ImageData, so a host uploads
// the bytes as they stand.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0xFF;
    bool operator==(const Rgba&) const = default;
};

class RgbaImage {
  public:
    // One pixel in memory: the four bytes of an Rgba, whatever the machine's byte order.
    using Pixel = std::uint32_t;
    static constexpr std::size_t BytesPerPixel = sizeof(Pixel);

    static Pixel pack(Rgba colour) {
        const std::uint8_t bytes[BytesPerPixel] = {colour.red, colour.green, colour.blue,
                                                   colour.alpha};
        Pixel pixel;
        std::memcpy(&pixel, bytes, sizeof pixel);
        return pixel;
    }
    static Rgba unpack(Pixel pixel) {
        std::uint8_t bytes[BytesPerPixel];
        std::memcpy(bytes, &pixel, sizeof pixel);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    // A width by height picture filled with one colour; an empty one for a size of 0.
    RgbaImage(int width, int height, Rgba fill = Rgba{})
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), pack(fill)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes from one row to the next.
    std::size_t pitch() const { return static_cast<std::size_t>(width_) * BytesPerPixel; }

    // x in 0..width-1, y in 0..height-1; no checks.
    Rgba pixel(int x, int y) const { return unpack(pixels_[index(x, y)]); }
    void setPixel(int x, int y, Rgba colour) { pixels_[index(x, y)] = pack(colour); }
    Pixel* row(int y) { return pixels_.data() + index(0, y); }
    const Pixel* row(int y) const { return pixels_.data() + index(0, y); }
    // The first byte of row y, for an upload of rows y onwards.
    const std::uint8_t* bytes(int y = 0) const {
        return reinterpret_cast<const std::uint8_t*>(row(y));
    }

    bool operator==(const RgbaImage&) const = default;

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<Pixel> pixels_;
};
