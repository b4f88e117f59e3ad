#pragma once

#include <QColor>
#include <cstdint>

// Colours are stored as 0x00BBGGRR values (red in the low byte); 0x1FFFFFFF means "none".
namespace ColorValue {

inline constexpr uint32_t clNone = 0x1FFFFFFFu;
inline constexpr uint32_t clBlack = 0x00000000u;
inline constexpr uint32_t clWhite = 0x00FFFFFFu;
inline constexpr uint32_t clRed = 0x000000FFu;

inline bool isNone(uint32_t value) {
    return value == clNone;
}

// clNone becomes a fully transparent colour.
inline QColor toQColor(uint32_t value) {
    if (isNone(value)) {
        return QColor(Qt::transparent);
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline uint32_t fromQColor(const QColor& color) {
    if (color.alpha() == 0) {
        return clNone;
    }
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

}  // namespace ColorValue
