#pragma once
// TInstance: the base of the process-wide singletons of the bus subsystem. Users call
// Initialize before each use (it creates the single instance when none exists) and reach
// it through Instance(); Finalize frees it. Not locked: used from one thread at a time.
#include <memory>

namespace nalo {

template <typename T>
class TInstance {
 public:
  static void Initialize() {
    if (!instance_) instance_.reset(new T());
  }
  static void Finalize() { instance_.reset(); }
  static bool Exists() { return instance_ != nullptr; }
  // The instance, nullptr before Initialize.
  static T* Instance() { return instance_.get(); }

 protected:
  TInstance() = default;

 private:
  static inline std::unique_ptr<T> instance_;
};

}  // namespace nalo
