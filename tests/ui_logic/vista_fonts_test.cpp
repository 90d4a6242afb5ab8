#include "ui_logic/vista_fonts.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace nalo {
namespace {

TEST(VistaFonts, CandidatesInAnyCase) {
  for (const wchar_t* face : {L"Tahoma", L"tahoma", L"VERDANA", L"Verdana"}) {
    EXPECT_TRUE(IsVistaFontCandidate(face)) << WideToUtf8(face);
  }
  for (const wchar_t* face : {L"Segoe UI", L"MS Sans Serif", L"Tahoma Bold", L"", L"Verdan"}) {
    EXPECT_FALSE(IsVistaFontCandidate(face)) << WideToUtf8(face);
  }
}

TEST(VistaFonts, OnePointLargerInTheSameConvention) {
  struct Case {
    int32_t height;
    int dpi;
    int points;
    int32_t upgraded;
  };
  const Case cases[] = {
      {-11, 96, 8, -12},   // 8 pt Tahoma at 96 dpi -> 9 pt
      {-13, 96, 10, -15},  // 9.75 rounds to 10 -> 11 pt
      {-16, 144, 8, -18},  // 150 % scaling
      {-12, 120, 7, -13},  // 7.2 -> 7 pt -> 8 pt = 13.3 px
      {16, 96, 12, 17},    // cell height keeps its sign
      {0, 96, 8, -12},     // default size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontPointSize(c.height, c.dpi), c.points) << c.height << "@" << c.dpi;
    EXPECT_EQ(VistaFontHeight(c.height, c.dpi), c.upgraded) << c.height << "@" << c.dpi;
  }
}

}  // namespace
}  // namespace nalo
