#include "app/vista_font_upgrade.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "app/gui_metrics.h"
#include "platform/unique_resource.h"
#include "ui_logic/vista_fonts.h"

namespace nalo {

namespace {

// Fonts made by the upgrade, by the LOGFONT they were made from. Windows keep using them
// after the upgrade, so they are never deleted before the process ends.
class FontCache {
 public:
  HFONT Find(const LOGFONTW& source) const {
    for (const Entry& e : entries_) {
      if (SameLogFont(e.source, source)) return static_cast<HFONT>(e.font.get());
    }
    return nullptr;
  }
  HFONT Add(const LOGFONTW& source, HFONT font) {
    entries_.push_back(Entry{source, UniqueGdiObject(font)});
    return font;
  }

 private:
  struct Entry {
    LOGFONTW source;
    UniqueGdiObject font;
  };
  static bool SameLogFont(const LOGFONTW& a, const LOGFONTW& b) {
    return std::memcmp(&a, &b, offsetof(LOGFONTW, lfFaceName)) == 0 &&
           ::lstrcmpiW(a.lfFaceName, b.lfFaceName) == 0;
  }
  std::vector<Entry> entries_;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

HFONT WindowFont(HWND window) {
  return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
}

void SetWindowFont(HWND window, HFONT font) {
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The Segoe UI font for an old one, or nullptr when the old one is not Tahoma or Verdana.
HFONT UpgradedFont(HWND window, HFONT old) {
  if (!old) return nullptr;
  LOGFONTW font{};
  if (::GetObjectW(old, sizeof(font), &font) != sizeof(font)) return nullptr;
  font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  if (!IsVistaFontCandidate(font.lfFaceName)) return nullptr;
  if (HFONT cached = Cache().Find(font)) return cached;
  LOGFONTW upgraded = font;
  upgraded.lfHeight = VistaFontHeight(font.lfHeight, static_cast<int>(WindowDpi(window)));
  upgraded.lfWidth = 0;
  ::lstrcpynW(upgraded.lfFaceName, kVistaFontFace, LF_FACESIZE);
  HFONT created = ::CreateFontIndirectW(&upgraded);
  return created ? Cache().Add(font, created) : nullptr;
}

struct ParentFont {
  HFONT before;  // the parent's font before the upgrade
  HFONT after;   // and after it
};

void Apply(HWND window, std::optional<ParentFont> parent) {
  const HFONT old = WindowFont(window);
  HFONT now = old;
  if (parent && old == parent->before) {
    // Takes its font from the parent: follows the parent's change, if any.
    if (parent->after != parent->before) {
      now = parent->after;
      SetWindowFont(window, now);
    }
  } else if (HFONT upgraded = UpgradedFont(window, old)) {
    now = upgraded;
    SetWindowFont(window, now);
  }
  // Collect first: a font change may make a window add or drop children.
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  for (HWND child : children) {
    if (::IsWindow(child)) Apply(child, ParentFont{old, now});
  }
}

}  // namespace

void ApplyVistaFonts(HWND window) {
  if (!window || !::IsWindow(window)) return;
  // The window itself counts as taking its parent's font when it has the same handle; the
  // parent is outside the tree and keeps its font.
  const HWND parent = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : nullptr;
  if (parent) {
    const HFONT parentFont = WindowFont(parent);
    Apply(window, ParentFont{parentFont, parentFont});
  } else {
    Apply(window, std::nullopt);
  }
}

}  // namespace nalo
