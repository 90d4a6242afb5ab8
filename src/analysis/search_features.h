#pragma once
// The features an analysis can search for, and the set of them held in one byte.
#include <cstdint>

namespace nalo {

enum TSearchFeature : uint8_t { sfFiles = 0, sfDrivers = 1, sfProducts = 2, sfRegistry = 3, sfSystemInfo = 4 };

// Bit n is the feature of ordinal n (members 0..7 may be held; 0..4 are features).
struct TSearchFeatures {
  uint8_t bits = 0;
  bool Has(int ordinal) const { return ordinal >= 0 && ordinal < 8 && (bits >> ordinal) & 1u; }
  void Include(int ordinal) { if (ordinal >= 0 && ordinal < 8) bits |= static_cast<uint8_t>(1u << ordinal); }
  void Exclude(int ordinal) { if (ordinal >= 0 && ordinal < 8) bits &= static_cast<uint8_t>(~(1u << ordinal)); }
  bool operator==(const TSearchFeatures&) const = default;
};

inline constexpr TSearchFeatures kAllSearchFeatures{0x1F};

// Whether this version has the scanner of a feature. The console tool and the wizard both ask
// here, so a feature becomes searchable in both front ends at once.
constexpr bool IsFeatureSearchable(int ordinal) {
  switch (ordinal) {
    case sfFiles:
    case sfDrivers:
    case sfProducts:
    case sfRegistry:
    case sfSystemInfo: return true;
    default: return false;
  }
}

}  // namespace nalo
