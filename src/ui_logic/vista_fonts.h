#pragma once
// The font upgrade for Windows Vista and later: windows drawn in the fonts of older
// systems (Tahoma, Verdana) move to Segoe UI one point larger. Portable: no Windows header.
#include <cstdint>
#include <string_view>

namespace nalo {

inline constexpr const wchar_t* kVistaFontFace = L"Segoe UI";

// True for "Tahoma" and "Verdana" in any case.
bool IsVistaFontCandidate(std::wstring_view face);

// Size in whole points of a LOGFONT height at the given dots per inch (a negative height
// is the character height, a positive one the cell height; the size keeps that sign's
// meaning). Rounded to the nearest point.
int FontPointSize(int32_t logFontHeight, int dpi);

// The LOGFONT height of the upgraded font: the old point size plus one, in the same sign
// convention as the old height. A height of 0 (the default size) is taken as 8 points.
int32_t VistaFontHeight(int32_t logFontHeight, int dpi);

}  // namespace nalo
