// Option parsing of the console tool.
#include <gtest/gtest.h>

#include "cli/cli_args.h"
#include "core/text.h"

namespace nalo {
namespace {

// out and features take a value; quick takes none. help is not listed, yet the cases below show -h
// and --help accepted.
constexpr TCliOptionSpec kKnown[] = {{L"out", true}, {L"quick", false}, {L"features", true}};

// For a refused case only error is compared; positional and options are ignored.
struct ParseCase {
  std::vector<std::wstring> args;
  bool ok;
  std::vector<std::wstring> positional;
  std::vector<std::pair<std::wstring, std::wstring>> options;
  std::wstring error;
};

TEST(CliArgs, ParsesOrRefusesWithOneLineError) {
  // Cases cover "--" ending option parsing, both "--name value" and "--name=value" forms, an empty
  // value after "=" treated as missing, and a repeat refused whichever form each occurrence uses.
  const ParseCase cases[] = {
      {{}, true, {}, {}, {}},
      {{L"a.xml", L"b.xml"}, true, {L"a.xml", L"b.xml"}, {}, {}},
      {{L"--out", L"x.xml", L"--quick"}, true, {}, {{L"out", L"x.xml"}, {L"quick", L""}}, {}},
      {{L"--out=x.xml", L"f"}, true, {L"f"}, {{L"out", L"x.xml"}}, {}},
      {{L"--", L"--quick", L"-h"}, true, {L"--quick", L"-h"}, {}, {}},
      {{L"-"}, true, {L"-"}, {}, {}},  // a lone dash is a name
      {{L"-h"}, true, {}, {{L"help", L""}}, {}},
      {{L"--help", L"x"}, true, {L"x"}, {{L"help", L""}}, {}},
      {{L"--bogus"}, false, {}, {}, L"unknown option --bogus"},
      {{L"-x"}, false, {}, {}, L"unknown option -x"},
      {{L"--out"}, false, {}, {}, L"option --out needs a value"},
      {{L"--out="}, false, {}, {}, L"option --out needs a value"},
      {{L"--quick=1"}, false, {}, {}, L"option --quick takes no value"},
      {{L"--quick", L"--quick"}, false, {}, {}, L"option --quick given twice"},
      {{L"--out", L"a", L"--out=b"}, false, {}, {}, L"option --out given twice"},
  };
  for (const ParseCase& c : cases) {
    std::wstring joined;
    for (const std::wstring& a : c.args) joined += a + L" ";
    SCOPED_TRACE(WideToUtf8(joined));
    TCliArgs parsed;
    std::wstring error;
    ASSERT_EQ(ParseCliArgs(c.args, kKnown, parsed, error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    EXPECT_EQ(parsed.positional, c.positional);
    // Comparing sizes as well rules out extra options beyond the expected ones.
    EXPECT_EQ(parsed.options.size(), c.options.size());
    for (const auto& [name, value] : c.options) {
      EXPECT_TRUE(parsed.Has(name)) << WideToUtf8(name);
      EXPECT_EQ(parsed.Value(name), value);
    }
  }
}

TEST(CliArgs, SplitsListsAtCommas) {
  // Items are trimmed of blanks and empty items are dropped, so input holding only blanks and
  // commas gives an empty list.
  EXPECT_EQ(SplitCliList(L"files, registry ,system"), (std::vector<std::wstring>{L"files", L"registry", L"system"}));
  EXPECT_EQ(SplitCliList(L",C,,D,"), (std::vector<std::wstring>{L"C", L"D"}));
  EXPECT_TRUE(SplitCliList(L" , ").empty());
}

}  // namespace
}  // namespace nalo
