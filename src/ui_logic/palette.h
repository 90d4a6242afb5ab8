#pragma once
// The program's own colours, named once for the control defaults, the symbol pictures and
// the main window. Each is a plain RGB TColor; the number after it is the same colour as a
// decimal TColor, the form in which form designs give it.
#include "ui_logic/geometry.h"

namespace nalo {

constexpr TColor kClMedGray = MakeColor(160, 160, 164);    // 10789024: gradient ends, device symbol
constexpr TColor kClNaloRed = MakeColor(218, 21, 24);      // 1578458: titles, the error symbol
constexpr TColor kClNaloNavy = MakeColor(30, 57, 91);      // 5978398: info texts, information symbol
constexpr TColor kClNaloSlate = MakeColor(90, 103, 121);   // 7956314: info captions
constexpr TColor kClNaloIce = MakeColor(204, 217, 234);    // 15391180: info panel gradient, product symbol
constexpr TColor kClNaloMist = MakeColor(241, 245, 251);   // 16512497: info panel ground
constexpr TColor kClBevelDot = MakeColor(206, 216, 255);   // 16767182: dotted bevel lines
constexpr TColor kClOkGreen = MakeColor(11, 141, 24);      // the ok symbol
constexpr TColor kClWarningAmber = MakeColor(240, 170, 20);
constexpr TColor kClFolderYellow = MakeColor(250, 220, 120);
constexpr TColor kClPaper = MakeColor(245, 245, 245);      // the file symbol
constexpr TColor kClSymbolEdge = MakeColor(40, 40, 40);    // outline of the tree symbols
constexpr TColor kClStepsDark = MakeColor(63, 4, 4);       // 263231: the wizard's step list
constexpr TColor kClStepsPale = MakeColor(249, 222, 222);  // 14606073: its inactive markers
constexpr TColor kClRed = MakeColor(255, 0, 0);            // 255: a definition that did not load

}  // namespace nalo
