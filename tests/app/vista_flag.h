#pragma once
#include "app/afx_tools.h"

namespace nalo::test {

// Sets IsVistaOrLater for one test and restores it.
class VistaFlag {
 public:
  explicit VistaFlag(bool value) : saved_(IsVistaOrLater) { IsVistaOrLater = value; }
  ~VistaFlag() { IsVistaOrLater = saved_; }
  VistaFlag(const VistaFlag&) = delete;
  VistaFlag& operator=(const VistaFlag&) = delete;

 private:
  bool saved_;
};

}  // namespace nalo::test
