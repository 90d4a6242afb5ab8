/*
 * Turns the arguments after a command name into positional texts and named options, checked
 * against that command's option specs. It also splits comma lists. ParseCliArgs fills a TCliArgs
 * that callers then query with Has and Value, and SplitCliList takes one option value apart.
 */
#include "cli/cli_args.h"

#include "core/display_text.h"
#include "core/text.h"

namespace nalo {

bool ParseCliArgs(const std::vector<std::wstring>& args, std::span<const TCliOptionSpec> known, TCliArgs& result,
                  std::wstring& error) {
  // Cleared first so no option from an earlier call survives; on failure result keeps what was
  // parsed before the bad argument.
  result = {};
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // A lone "-", any text not starting with '-', and everything after "--" are positional, so "-"
    // can name a file.
    if (optionsEnded || arg.size() < 2 || arg[0] != L'-') {
      result.positional.push_back(arg);
      continue;
    }
    if (arg == L"--") {
      optionsEnded = true;
      continue;
    }
    if (arg == L"-h" || arg == L"--help") {
      // Stores "help" with an empty value, so Has("help") holds even when the specs lack it; a
      // repeated -h or --help is never reported twice.
      result.options[L"help"];
      continue;
    }
    // Single-dash forms other than -h, such as "-x", are errors rather than positional texts.
    if (arg.rfind(L"--", 0) != 0) {
      error = L"unknown option " + QuotedText(arg);
      return false;
    }
    std::wstring name = arg.substr(2);
    std::wstring value;
    bool hasInlineValue = false;
    // Only the first '=' splits: "--out=a=b" gives name "out" and value "a=b".
    if (const size_t eq = name.find(L'='); eq != std::wstring::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasInlineValue = true;
    }
    const TCliOptionSpec* option = nullptr;
    for (const TCliOptionSpec& s : known) {
      // If two specs share a name, the last one wins.
      if (s.name == name) option = &s;
    }
    if (!option) {
      error = L"unknown option --" + QuotedText(name);
      return false;
    }
    // Checked before any value is taken, so "--out a --out b" fails at the second "--out".
    if (result.options.count(name)) {
      error = L"option --" + name + L" given twice";
      return false;
    }
    if (option->takesValue) {
      if (!hasInlineValue) {
        if (i + 1 >= args.size()) {
          error = L"option --" + name + L" needs a value";
          return false;
        }
        // The next argument is the value even when it starts with '-': "--out -x" gives "-x".
        value = args[++i];
      }
      // Both "--out=" and "--out" followed by an empty argument are rejected here.
      if (value.empty()) {
        error = L"option --" + name + L" needs a value";
        return false;
      }
    } else if (hasInlineValue) {
      error = L"option --" + name + L" takes no value";
      return false;
    }
    result.options[name] = value;
  }
  return true;
}

std::vector<std::wstring> SplitCliList(std::wstring_view text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  // Uses <= so a trailing empty part is still visited. For "a, b,": "a" is taken, then " b" trims
  // to "b", then the empty part at the end is dropped, and start 6 ends the loop.
  while (start <= text.size()) {
    size_t comma = text.find(L',', start);
    if (comma == std::wstring_view::npos) comma = text.size();
    std::wstring part = Trim(std::wstring(text.substr(start, comma - start)));
    if (!part.empty()) parts.push_back(std::move(part));
    start = comma + 1;
  }
  return parts;
}

}  // namespace nalo
