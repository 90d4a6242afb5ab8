#pragma once
// The one step every property setter shares: take the new value only when it differs, and
// say so, so that the repaint or change event that follows runs for real changes only.
#include <utility>

namespace nalo {

// Assigns value to field when the two differ; true when it did.
template <typename T, typename U>
[[nodiscard]] constexpr bool AssignIfChanged(T& field, U&& value) {
  if (field == value) return false;
  field = std::forward<U>(value);
  return true;
}

}  // namespace nalo
