// Value types shared by every part of the plot component: colours, line
// styles and plot symbols. Plain values, usable from any thread.
#pragma once

#include <cstdint>

// A colour as 0x00BBGGRR (red in the lowest byte).
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clPurple = 0x800080;

constexpr std::uint8_t ColorRed(TColor c)
{
  return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t ColorGreen(TColor c)
{
  return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t ColorBlue(TColor c)
{
  return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}
constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) | (static_cast<TColor>(blue) << 16);
}

// The colour a curve gets from its index within its curve list: ten distinct
// colours, then purple for every further curve. Negative indexes get red.
constexpr TColor ColorOfIndex(int index)
{
  constexpr TColor sequence[] = {clRed,     clLime,   clBlue,  clYellow, clAqua,
                                 clFuchsia, clMaroon, clGreen, clNavy,   clOlive};
  if (index < 0) {
    return clRed;
  }
  return index < 10 ? sequence[index] : clPurple;
}

enum TLineStyle : std::uint8_t { lsNoLine = 0, lsSolid, lsDash, lsDot, lsDashDot, lsDashDotDot };

enum TPlotSymbol : std::uint8_t {
  psNoSym = 0,
  psPoint,
  psCircle,
  psXMark,
  psPlus,
  psStar,
  psSquare,
  psTriangleDown,
  psTriangleUp,
  psTriangleLeft,
  psTriangleRight
};
