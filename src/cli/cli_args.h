#pragma once
// Command-line options of the console tool: "--name value", "--name=value" and flags; "--"
// ends the options. Portable.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nalo {

struct TCliOptionSpec {
  std::wstring_view name;  // without the leading "--"
  bool takesValue = false;
};

struct TCliArgs {
  std::vector<std::wstring> positional;
  std::map<std::wstring, std::wstring> options;  // flags map to an empty text

  bool Has(std::wstring_view name) const { return options.count(std::wstring(name)) != 0; }
  std::wstring Value(std::wstring_view name) const {
    auto it = options.find(std::wstring(name));
    return it == options.end() ? std::wstring() : it->second;
  }
};

// Parses the arguments after the command name. "--help" and "-h" are always known (as
// "help"). False with a one-line error for an unknown option, a missing value or an option
// given twice.
[[nodiscard]] bool ParseCliArgs(const std::vector<std::wstring>& args, std::span<const TCliOptionSpec> known,
                                TCliArgs& result, std::wstring& error);

// "a,b, c" split at commas, blanks around the parts dropped, empty parts left out.
std::vector<std::wstring> SplitCliList(std::wstring_view text);

}  // namespace nalo
