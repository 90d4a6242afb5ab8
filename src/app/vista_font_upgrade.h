#pragma once
// ApplyVistaFonts for plain window trees. GUI thread only.
#include <windows.h>

namespace nalo {

// Moves a window and its children, depth first in child order, from Tahoma or Verdana
// (any case) to Segoe UI one point larger. A child whose font handle is its parent's takes
// its font from the parent and gets the parent's new font. The new fonts belong to a
// process-wide cache and stay alive until the process ends; equal fonts are shared.
void ApplyVistaFonts(HWND window);

}  // namespace nalo
