// The console tool under hostile input, in-process: errors stay one line of bounded length
// whatever the file or the command line holds, and quote outside text escaped.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>

#include <string>
#include <vector>

#include "cli/cli_test_util.h"
#include "core/display_text.h"

namespace nalo {
namespace {

using test::CliRun;
using test::Contains;
using test::Lines;
using test::RunCliCaptured;
namespace fs = std::filesystem;

// The std::filesystem path type stores wchar_t on some platforms and char elsewhere. On the latter
// the name is converted to UTF-8 first.
fs::path WidePathOf(const std::wstring& name) {
  if constexpr (std::is_same_v<fs::path::value_type, wchar_t>) {
    return fs::path(name);
  } else {
    return fs::path(WideToUtf8(name));
  }
}

bool HasControl(const std::wstring& text) {
  for (wchar_t c : text) {
    const auto u = static_cast<uint32_t>(c);
    // Flags C0 controls except the newline, DEL, and the C1 range 0x80 to 0x9F. Newlines are
    // allowed because they separate lines.
    if ((u < 0x20 && c != L'\n') || u == 0x7F || (u >= 0x80 && u <= 0x9F)) return true;
  }
  return false;
}

// Every line of standard error is short and free of control characters.
void ExpectTameErrors(const CliRun& run, size_t maxLines) {
  const std::vector<std::wstring> lines = Lines(run.err);
  EXPECT_GE(lines.size(), 1u);
  EXPECT_LE(lines.size(), maxLines) << WideToUtf8(run.err.substr(0, 2000));
  // A cap of 1000 characters in total, so a huge input may appear only shortened in a message.
  EXPECT_LE(run.err.size(), 1000u) << WideToUtf8(run.err.substr(0, 2000));
  EXPECT_FALSE(HasControl(run.err)) << WideToUtf8(run.err.substr(0, 2000));
}

TEST(CliHostileInputTest, CommandLineWordsAreQuotedEscaped) {
  // An escape sequence that starts with ESC and ends with BEL, placed in various argument
  // positions.
  const std::wstring osc = L"\x1b]52;c;cGF5bG9hZA==\x07";
  const std::vector<std::vector<std::wstring>> cases = {
      {osc},
      {L"verify", L"--" + osc},
      {L"verify", L"-" + osc},
      {L"verify", L"a.xml", osc},
      {L"facts", L"--xml=" + osc},
      {std::wstring(1 << 20, L'x') + L"\n\x1b[2J"},
  };
  for (const auto& args : cases) {
    const CliRun run = RunCliCaptured(args);
    EXPECT_EQ(run.code, kCliExitUsage);
    ExpectTameErrors(run, 2);  // the problem and the pointer to the help
  }
}

TEST(CliHostileInputTest, FileErrorsAreOneBoundedLine) {
  test::ScratchDir dir("nalo-cli-hostile");
  const std::string head = "<?xml version=\"1.0\"?>\n";
  struct Case {
    std::wstring name;
    std::string bytes;
  };
  const Case cases[] = {
      {L"huge-root.xml", head + "<" + std::string(10 << 20, 'R') + " Checksum=\"x\"/>"},
      {L"escape-root.xml", head + "<Root\x1b]0;title\x07/>"},
      {L"broken.xml", head + "<NaloSysAnalyse Checksum=\"" + std::string(1 << 20, 'G') + "\x1b[31m"},
      {L"bad-name.xml", head + "<NaloSysAnalyse Checksum=\"\"><" + std::string(1 << 20, '!') + "\x1b[2J/>"},
  };
  for (const Case& c : cases) {
    const std::wstring file = dir.Write(c.name, c.bytes);
    for (const wchar_t* command : {L"verify", L"show"}) {
      const CliRun run = RunCliCaptured({command, file});
      EXPECT_EQ(run.code, kCliExitFailed) << WideToUtf8(c.name);
      ExpectTameErrors(run, 1);
      EXPECT_TRUE(Contains(run.err, c.name)) << WideToUtf8(run.err);
    }
  }
  // A name that does not exist, with a line break and an escape in it.
  const CliRun missing = RunCliCaptured({L"verify", dir.File(L"line\nbreak\x1b[2J.xml")});
  EXPECT_EQ(missing.code, kCliExitFailed);
  ExpectTameErrors(missing, 1);
  // Control characters are shown as \x plus two uppercase hex digits. For example, the newline
  // becomes \x0A, while the printable "[2J" stays as it is.
  EXPECT_TRUE(Contains(missing.err, L"line\\x0Abreak\\x1B[2J.xml")) << WideToUtf8(missing.err);
}

TEST(CliHostileInputTest, DefinitionErrorsAreOneBoundedLine) {
  test::ScratchDir dir("nalo-cli-hostile");
  const std::string head = "<?xml version=\"1.0\"?>\n<NaloZerArez FormatVersion=\"";
  const std::string cases[] = {
      head + std::string(10 << 20, '9') + "\x1b[2J\"/>",
      head + "1\" FileVersion=\"1.0.0.0\"><Products><Product Program=\"0\" GUID=\"{" + std::string(10 << 20, 'A') +
          "\x1b]0;x\x07}\">P</Product></Products></NaloZerArez>",
      "<" + std::string(10 << 20, 'D') + "/>",
  };
  // A minimal analysis file, so any failure comes from the definition.
  const std::wstring analysis = dir.Write(L"a.xml", std::string("<NaloSysAnalyse Checksum=\"\"/>"));
  for (const std::string& bytes : cases) {
    // Each case overwrites the same bad.def file.
    const std::wstring definition = dir.Write(L"bad.def", bytes);
    const CliRun run = RunCliCaptured({L"show", analysis, L"--definition", definition});
    EXPECT_EQ(run.code, kCliExitFailed);
    ExpectTameErrors(run, 1);
  }
}

// Any number of files gives one well-formed document holding only what XML 1.0 allows.
TEST(CliHostileInputTest, FactsXmlIsOneWellFormedDocument) {
  test::ScratchDir dir("nalo-cli-hostile");
  std::vector<std::wstring> names;
  // Some names the file system may refuse (Windows takes no control characters, '<' or '"').
  // "e ..." lies outside every ANSI code page (Cyrillic, CJK and a character beyond the BMP).
  for (const wchar_t* name : {L"a.bin", L"b \u00e4\u20ac.bin", L"e \u0436\u65e5\U0001F600.bin", L"c&'.bin",
                              L"d&<\">.bin", L"ctl\x01\x1b[2J.bin", L"line\nbreak.bin"}) {
    // Names the file system refused are dropped, so the test runs on whatever subset the platform
    // accepts.
    if (fs::exists(WidePathOf(dir.Write(name, std::string("x"))))) names.push_back(name);
  }
  ASSERT_GE(names.size(), 3u);
  // Tests no files, one file, and every accepted name.
  for (size_t count : {size_t{0}, size_t{1}, names.size()}) {
    std::vector<std::wstring> args = {L"facts", L"--xml"};
    for (size_t i = 0; i < count; ++i) args.push_back(dir.Write(names[i], std::string("data ") + std::to_string(i)));
    // With no files given, a missing file makes the run fail, yet the output must still be one
    // well-formed document.
    if (count == 0) args.push_back(dir.File(L"missing.bin"));
    const CliRun run = RunCliCaptured(args);
    EXPECT_EQ(run.code, count == 0 ? kCliExitFailed : kCliExitOk) << WideToUtf8(run.err);
    EXPECT_FALSE(HasControl(run.out)) << WideToUtf8(run.out);
    // 0xFFFE and 0xFFFF are not allowed in XML 1.0. Surrogate values are checked only for a 4-byte
    // wchar_t, because with a 2-byte wchar_t they legitimately encode characters beyond the BMP.
    for (wchar_t c : run.out) EXPECT_FALSE(c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF && sizeof(wchar_t) == 4));
    const std::string bytes = WideToUtf8(run.out);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size())) << bytes;
    size_t elements = 0;
    // Exactly one element may appear at the top level, so the output cannot be two documents
    // joined together.
    for (pugi::xml_node node : doc.children()) elements += node.type() == pugi::node_element;
    EXPECT_EQ(elements, 1u) << bytes;
    size_t files = 0;
    for (pugi::xml_node file : doc.child("Files").children("File")) {
      EXPECT_TRUE(file.attribute("Hash")) << bytes;
      ++files;
    }
    EXPECT_EQ(files, count) << bytes;
    // Only when every name is passed, the name with Cyrillic, CJK and beyond-BMP characters must
    // appear unaltered in the output.
    if (count == names.size()) EXPECT_NE(run.out.find(L"e \u0436\u65e5\U0001F600.bin"), std::wstring::npos) << bytes;
  }
}

}  // namespace
}  // namespace nalo
