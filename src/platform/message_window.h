#pragma once
// Message-only windows: the owner-side end of the hand-overs from worker threads.
#include <windows.h>

#include "platform/unique_resource.h"

namespace nalo {

// A message-only window of the class className (registered with procedure on first use) on
// the calling thread; empty when the class or the window cannot be created. Owner thread:
// the window belongs to the thread that creates it and must be destroyed there.
UniqueWindow CreateMessageWindow(const wchar_t* className, WNDPROC procedure);

}  // namespace nalo
