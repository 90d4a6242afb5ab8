// The real NaloZerArezCli on Linux against hostile inputs and outputs: names of any bytes, special
// files, a standard output that cannot be written, and texts that would drive the terminal.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_test_util.h"
#include "core/native_name.h"
#include "report/report_test_util.h"

// Declared here so that posix_spawn can hand the child the test's own environment unchanged.
extern char** environ;

namespace nalo {
namespace {

namespace fs = std::filesystem;

// The outcome of one child run. out stays empty when standard output went to a caller's target or
// descriptor rather than the scratch file.
struct ProcessRun {
  int code = -1;  // exit code; -1 when it did not end within the limit or died of a signal
  std::string out;
  std::string err;
};

// When NALO_CLI_EXE names no existing file, its last four characters are dropped whatever they
// are. For example, "/build/NaloZerArezCli.exe" becomes "/build/NaloZerArezCli". A path of four
// characters or fewer is kept as it is.
std::string CliExe() {
  std::string exe = NALO_CLI_EXE;
  if (!fs::exists(exe) && exe.size() > 4) exe.resize(exe.size() - 4);  // no ".exe" here
  return exe;
}

// Reads the whole file in 64 KiB chunks. A file that cannot be opened yields an empty string, so a
// run whose capture file is missing looks the same as a silent run.
std::string ReadAllOf(const fs::path& file) {
  std::string bytes;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return bytes;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

// Runs the tool with args (raw bytes); standard output goes to outTarget (a file, or /dev/full)
// unless outFd >= 0 is given. Ends it after 60 s: a run that blocks fails the test.
ProcessRun RunTool(const std::vector<std::string>& args, const fs::path& scratch, const char* outTarget = nullptr,
               int outFd = -1) {
  // Both capture files are reused and truncated on every run. Each RunTool call therefore sees
  // only its own child's output, as long as runs happen one after another.
  const fs::path outFile = scratch / "stdout.txt";
  const fs::path errFile = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null, so a tool that reads it gets end of file at once instead of
  // waiting on the test's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    // The child gets a duplicate of outFd as its standard output. The caller still owns outFd and
    // must close it.
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outTarget ? outTarget : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string exe = CliExe();
  // posix_spawn takes non-const char pointers but only reads them. exe and args outlive the spawn
  // call, so the pointers stay valid.
  std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  ProcessRun run;
  // A non-zero result is the spawn error itself. run is then returned with code -1 and empty
  // texts.
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  // The file actions are applied inside posix_spawn, so they can be released as soon as it
  // returns.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << exe;
    return run;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls with WNOHANG every 20 ms instead of a blocking wait, so that the deadline can be checked
  // between polls.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // The killed child is reaped with a blocking waitpid so no zombie is left. The returned run
      // keeps code -1 and empty out and err.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "blocked: " << (args.empty() ? "" : args[0]) << " " << (args.size() > 1 ? args[1] : "");
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Only a normal exit sets code. A child ended by a signal keeps -1, which no test expects.
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  // Standard output is read back only when it went to the scratch file.
  if (!outTarget && outFd < 0) run.out = ReadAllOf(outFile);
  run.err = ReadAllOf(errFile);
  return run;
}

// No byte that a terminal takes as a control: C0 but TAB and LF, DEL, and C1 (as UTF-8).
bool TerminalSafe(const std::string& bytes) {
  // For example, "a\tb\n" passes, but "\r\n" fails because CR is below 0x20. ESC fails as 0x1B,
  // DEL as 0x7F, and the pair C2 9B as the UTF-8 form of a C1 code.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F) return false;
    // The bounds check means a lone C2 at the very end passes. Only a following byte from 0x80 to
    // 0x9F rejects it.
    if (b == 0xC2 && i + 1 < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
  }
  return true;
}

// Counts LF bytes only. "error: x\n" counts 1, while "error: x" with no break counts 0, so a
// one-line check also requires the closing break.
size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

class CliProcessTest : public ::testing::Test {
 protected:
  // A real analysis file whose texts hold terminal controls.
  std::string WriteHostileAnalysis(const std::string& name) {
    // Starts from the sample summary, then adds file, registry and device texts carrying escape
    // sequences, DEL and U+009B.
    TSummary summary;
    test::FillSampleSummary(summary, 2, 2);
    auto* file = static_cast<TFileSummary*>(summary.Add(sumFile));
    file->SetPath(L"C:\\\x1b[2J\\");
    file->SetFileName(L"evil\x1b]0;owned\x07.dll");
    file->SetCompany(L"\x1b]52;c;cGF5bG9hZA==\x07 GmbH");
    // The literal is split so the hex escape stops at \x9b. Otherwise the greedy escape would
    // swallow the following "31".
    file->SetProductName(L"csi\x9b" L"31m\x7f");
    auto* registry = static_cast<TRegistrySummary*>(summary.Add(sumRegistry));
    registry->SetName(L"HKEY_CURRENT_USER");
    registry->Add(L"Software\\\x1b[H")->Values() = {L"v = \x1b[31mred\r\x1b[K"};
    summary.AdvancedItem()->AddDevice({L"Name=\x1b]0;device\x07", L"Serial=\x1b[6n"});
    // Written under a plain name, then given the name of any bytes.
    const fs::path written = dir_.Path() / "written.tmp";
    // EXPECT is used rather than ASSERT because ASSERT needs a function returning void, and this
    // helper returns the path.
    EXPECT_TRUE(writer_.Write(NativeNameToWide(written.string()), summary, kAllSearchFeatures));
    // rename replaces any existing file of that name, so the same name can be written twice.
    fs::rename(written, dir_.Path() / name);
    return (dir_.Path() / name).string();
  }

  // Each test gets a fresh fixture, so the scratch folder holds only that test's analyses and
  // capture files.
  test::ScratchDir dir_{"nalo-cli-process"};
  test::SampleWriter writer_;
};

// Covers every command over the hostile file, plus an unknown command and an unknown option that
// themselves carry controls. Both output streams are checked.
TEST_F(CliProcessTest, TextsFromFilesNeverReachTheTerminalRaw) {
  const std::string analysis = WriteHostileAnalysis("hostile.xml");
  const std::vector<std::vector<std::string>> cases = {
      {"show", analysis},
      {"verify", analysis},
      {"diff", analysis, analysis},
      {"facts", analysis},
      {"facts", "--xml", analysis},
      {"bogus\x1b]0;x\x07"},
      {"verify", "--\x1b[2J"},
  };
  for (const auto& args : cases) {
    const ProcessRun run = RunTool(args, dir_.Path());
    EXPECT_TRUE(TerminalSafe(run.out)) << args[0] << "\n" << run.out;
    EXPECT_TRUE(TerminalSafe(run.err)) << args[0] << "\n" << run.err;
  }
  const ProcessRun show = RunTool({"show", analysis}, dir_.Path());
  EXPECT_EQ(show.code, 0) << show.err;
  // Expects the control bytes to be spelled out as text: ESC as \x1B with uppercase hex, and BEL
  // as \x07. The surrounding text stays as it is.
  EXPECT_NE(show.out.find("\\x1B]52;c;cGF5bG9hZA==\\x07 GmbH"), std::string::npos) << show.out;
  const ProcessRun verify = RunTool({"verify", analysis}, dir_.Path());
  EXPECT_NE(verify.out.find("Name=\\x1B]0;device\\x07"), std::string::npos) << verify.out;
}

// Writes to /dev/full always fail with no space left. The tool must report exactly one error line
// naming standard output, even for --help.
TEST_F(CliProcessTest, AReportThatCannotBeWrittenFails) {
  const std::string analysis = WriteHostileAnalysis("full.xml");
  const std::vector<std::vector<std::string>> cases = {
      {"show", analysis}, {"verify", analysis}, {"facts", analysis}, {"facts", "--xml", analysis},
      {"diff", analysis, analysis}, {"--help"},
  };
  for (const auto& args : cases) {
    const ProcessRun full = RunTool(args, dir_.Path(), "/dev/full");
    EXPECT_EQ(full.code, 1) << args[0] << " " << full.err;
    EXPECT_NE(full.err.find("standard output"), std::string::npos) << full.err;
    EXPECT_EQ(LineCount(full.err), 1u) << full.err;

    // With the read end closed, writes to the pipe fail with a broken pipe. A child killed by that
    // signal would report -1 here, so the expectation of 1 requires the tool to end normally.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);  // nobody reads
    const ProcessRun closed = RunTool(args, dir_.Path(), nullptr, pipeEnds[1]);
    // The parent's copy of the write end is closed only after the child has ended. The child used
    // its own duplicate.
    close(pipeEnds[1]);
    EXPECT_EQ(closed.code, 1) << args[0] << " " << closed.err;
  }
}

TEST_F(CliProcessTest, AnyNameTheFileSystemHoldsWorks) {
  // These names are valid UTF-8, an escape sequence, a newline and a space, each of which the file
  // system accepts in a name.
  const std::string names[] = {
      "caf\xC3\xA9.xml", "\xE4\xB8\xAD\xE6\x96\x87.xml", "esc\x1b[2J.xml", "line\nbreak.xml", "blank name.xml",
  };
  for (const std::string& name : names) {
    const std::string analysis = WriteHostileAnalysis(name);
    ASSERT_TRUE(fs::exists(analysis)) << name;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"facts", analysis}, {"facts", "--xml", analysis}, {"verify", analysis}, {"show", analysis},
             {"diff", analysis, analysis}}) {
      const ProcessRun run = RunTool(args, dir_.Path());
      EXPECT_EQ(run.code, 0) << args[0] << " " << name << ": " << run.err;
      // Only stdout is checked, but it echoes the file name, so the escape and newline in these
      // names must come out escaped.
      EXPECT_TRUE(TerminalSafe(run.out)) << run.out;
    }
    // In a folder of such a name, too.
    const fs::path folder = dir_.Path() / ("dir-" + name);
    fs::create_directories(folder);
    fs::copy_file(analysis, folder / "a.xml");
    EXPECT_EQ(RunTool({"facts", (folder / "a.xml").string()}, dir_.Path()).code, 0) << name;
    EXPECT_EQ(RunTool({"verify", (folder / "a.xml").string()}, dir_.Path()).code, 0) << name;
  }
  // The name comes back readable.
  const ProcessRun facts = RunTool({"facts", WriteHostileAnalysis("caf\xC3\xA9-\x1b.xml")}, dir_.Path());
  // Trace: é (C3 A9) is valid UTF-8 and stays as it is, while the lone ESC turns into the four
  // characters \x1B.
  EXPECT_NE(facts.out.find("caf\xC3\xA9-\\x1B.xml"), std::string::npos) << facts.out;
}

TEST_F(CliProcessTest, SpecialFilesAndBadPathsAreNamedAndNeverWaitedFor) {
  const fs::path folder = dir_.Path();
  const std::string fifo = (folder / "fifo").string();
  // Opening a FIFO for reading blocks until a writer appears. A tool that tried to read it would
  // hang until RunTool's 60 s limit failed the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = (folder / "loop").string();
  // A link that points at itself, so any lookup through it loops.
  fs::create_symlink(folder / "loop", loop);
  fs::create_directories(folder / "sub");
  const std::string dir = (folder / "sub").string();
  // valid is the other operand of diff and the analysis given to show. Any failure is therefore
  // due to the bad path alone.
  const std::string valid = WriteHostileAnalysis("valid.xml");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {dir, "is a directory"},
      {loop, "too many levels of symbolic links"},
      {(folder / "missing.xml").string(), "no such file"},
      {(folder / "valid.xml" / "below").string(), "no such file"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"verify", c.path}, {"show", c.path}, {"facts", c.path}, {"facts", "--xml", c.path},
             {"diff", valid, c.path}, {"show", valid, "--definition", c.path}}) {
      // Every case must exit with code 1 and write one line that contains the expected reason.
      const ProcessRun run = RunTool(args, folder);
      EXPECT_EQ(run.code, 1) << args[0] << " " << c.path << ": " << run.err;
      // The definition loader words a missing file as the program does.
      const bool definition = args.size() > 2 && args[2] == "--definition";
      // Trace: for show valid --definition missing.xml, the expected text becomes "not found".
      // Every other command and reason is kept as listed.
      const std::string reason = definition && std::string(c.reason) == "no such file" ? "not found" : c.reason;
      EXPECT_NE(run.err.find(reason), std::string::npos) << args[0] << " " << c.path << ": " << run.err;
      EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    }
  }
}

TEST_F(CliProcessTest, AnUnreadableFileIsPermissionDenied) {
  // The mode-000 check cannot fail for root, so the test would prove nothing there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads files of mode 000";
  const std::string analysis = WriteHostileAnalysis("locked.xml");
  ASSERT_EQ(chmod(analysis.c_str(), 0), 0);
  for (const char* command : {"verify", "show", "facts"}) {
    const ProcessRun run = RunTool({command, analysis}, dir_.Path());
    EXPECT_EQ(run.code, 1) << command;
    EXPECT_NE(run.err.find("permission denied"), std::string::npos) << run.err;
  }
  // Reached only when no ASSERT aborted the test earlier.
  chmod(analysis.c_str(), 0600);
}

}  // namespace
}  // namespace nalo
