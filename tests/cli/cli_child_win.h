/*
 * Starts the built console tool as a separate process with standard output and standard error
 * redirected to files in a given folder, then reads those files back into a ChildRun. RunCliChild
 * creates the two inheritable files, launches the process, waits for it, releases its own handles
 * and then passes each file through ReadChildOutput. The bytes are decoded as UTF-8 and carriage
 * returns are dropped. Setup and start failures are reported with ADD_FAILURE and return a
 * ChildRun that still holds the default exit code.
 */
#pragma once
// Runs the real NaloZerArezCli.exe as a child process with its output in files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "cli/cli_test_util.h"
#include "core/text.h"
#include "platform/unique_resource.h"

namespace nalo::test {

struct ChildRun {
  // Stays 0xFFFFFFFF when the output files cannot be created or the process cannot be started,
  // because those paths return before GetExitCodeProcess fills it.
  DWORD code = 0xFFFFFFFF;
  std::wstring out;
  std::wstring err;
};

inline std::string ReadChildOutput(const std::wstring& file) {
  std::string bytes;
  // The broad share mode lets the file open while other handles to it are still open. If the open
  // fails, the result is an empty string rather than an error.
  UniqueHandle h(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
  if (!h) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

// Starts the tool with arguments; its output goes to files named after tag in folder. Waits at
// most two minutes. Output comes back without CR.
inline ChildRun RunCliChild(const std::wstring& arguments, const std::wstring& folder, const std::wstring& tag) {
  ChildRun run;
  const std::wstring outFile = folder + L"\\" + tag + L".out";
  const std::wstring errFile = folder + L"\\" + tag + L".err";
  // bInheritHandle is TRUE so the child can use these handles as its standard streams. This works
  // only together with bInheritHandles TRUE in CreateProcessW below.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  UniqueHandle out(::CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
  UniqueHandle err(::CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
  if (!out || !err) {
    ADD_FAILURE() << "cannot create the output files";
    return run;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION info{};
  // The executable path is quoted so a path with spaces stays one word. The string is non-const
  // because CreateProcessW needs a writable command-line buffer.
  std::wstring commandLine = L"\"" + HostPath(NALO_CLI_EXE) + L"\" " + arguments;
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info)) {
    ADD_FAILURE() << "cannot start the tool, error " << ::GetLastError();
    return run;
  }
  // Taking ownership of both handles closes them on every path out of the function.
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  // Any result other than the process ending, whether a timeout or a wait failure, kills the tool
  // with exit code 99 and fails the test.
  if (::WaitForSingleObject(process.get(), 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 99);
    ADD_FAILURE() << "the tool did not end: " << WideToUtf8(arguments);
  }
  ::GetExitCodeProcess(process.get(), &run.code);
  // Closes this process's write handles before the files are reopened for reading.
  out.reset();
  err.reset();
  // Redirected output comes with CR LF.
  for (auto [file, text] : {std::pair{&outFile, &run.out}, std::pair{&errFile, &run.err}}) {
    // Assumes the tool writes UTF-8. Every CR is removed, so CR LF becomes LF, and a lone CR also
    // disappears.
    for (wchar_t c : Utf8ToWide(ReadChildOutput(*file))) {
      if (c != L'\r') *text += c;
    }
  }
  return run;
}

}  // namespace nalo::test
