// Entry of the console tool elsewhere: arguments are bytes, and names of any bytes come through
// unchanged (see native_name.h).
#include <string>
#include <vector>

#include "cli/cli_main.h"
#include "core/native_name.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(nalo::NativeNameToWide(argv[i]));
  return nalo::RunCliMain(args);
}
