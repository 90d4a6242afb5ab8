// The update command against a real HTTP server on 127.0.0.1: in-process over a scratch
// program folder and application data folder, and the real NaloZerArezCli.exe with the
// machine's server setting.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_child_win.h"
#include "cli/cli_test_util.h"
#include "cli/cli_update_win.h"
#include "definitions/definition_test_util.h"
#include "support/loopback_http_server_win.h"
#include "update/update_location.h"

namespace nalo {
namespace {

using test::Contains;
using test::HttpAnswer;
using test::HttpRequestSeen;
using test::LoopbackHttpServer;

// A definition holding one file entry. Only the format and file version vary, and the format
// defaults to "1".
std::string Definition(const std::string& fileVersion, const std::string& format = "1") {
  return test::DefinitionXml("<Files><File Id=\"1\" Name=\"a.dll\"/></Files>",
                             "FormatVersion=\"" + format + "\" FileVersion=\"" + fileVersion + "\"");
}

// A program folder with a shipped Data.def 2.0.0.5 and an empty application data folder.
struct CliScene {
  // Each scene has its own scratch folder, so no case sees another case's downloaded file or
  // backup.
  test::ScratchFolder scratch;
  TDefinitionUpdateOptions options;
  std::wstring localFile;

  CliScene() {
    options.environment.programFolder = scratch.Folder(L"program");
    options.environment.applicationDataFolder = scratch.Folder(L"appdata");
    options.environment.fileDates = test::FixedDates();
    options.proxyRegPath = L"Software\\NaloZerArezTest\\CliUpdateMissing";  // no key: nothing stored
    test::WriteBytes(options.environment.programFolder + L"\\Data.def", Definition("2.0.0.5"));
    // The path where an accepted download is stored. It starts absent, so reading it before any
    // download gives empty bytes.
    localFile = options.environment.applicationDataFolder + L"\\Nalowerk\\Nalowerk Information\\2.0\\Data.def";
  }
  // Mirrors RunCliCaptured, but goes through the update command with this scene's options instead
  // of the machine's settings.
  test::CliRun Run(const std::vector<std::wstring>& args) {
    test::CaptureConsole console;
    test::CliRun run;
    run.code = RunUpdateCommandWith(args, console, options);
    run.out = console.out;
    run.err = console.err;
    return run;
  }
};

TEST(CliUpdate, ServerAnswersTable) {
  const struct {
    const char* name;
    HttpAnswer answer;
    int code;
    std::wstring out;
    std::wstring err;
    std::string fileAfter;
  } cases[] = {
      {"newer", HttpAnswer::Ok(Definition("2.0.0.6")), kCliExitOk, L"Newer definition installed: version 2.0.0.006 (",
       L"", Definition("2.0.0.6")},
      {"equal", HttpAnswer::Ok(Definition("2.0.0.5")), kCliExitOk,
       L"Nothing newer on the update server than definition version 2.0.0.005.\n", L"", Definition("2.0.0.5")},
      {"format 2", HttpAnswer::Ok(Definition("9.0.0.0", "2")), kCliExitFailed, L"",
       L"error: New version of file 'Data.def' is not supported! Please download the latest version of the program "
       L"'Nalowerk Information' to use the new file.\n",
       Definition("2.0.0.5")},
      {"503", HttpAnswer::Status(503, "Service Unavailable"), kCliExitFailed, L"",
       L"error: An error occurred while updating. Message: The server answered with status 503 Service Unavailable.\n",
       Definition("2.0.0.5")},
      {"newer but does not load", HttpAnswer::Ok(Definition("2.0.0.7") + "<trailing/>"), kCliExitFailed, L"",
       L"error: the downloaded definition file does not load; version 2.0.0.005 stays in use\n", Definition("2.0.0.5")},
      {"407 without stored credentials", HttpAnswer::Status(407, "Proxy Authentication Required"), kCliExitFailed, L"",
       L"error: An error occurred while updating. Message: " + std::wstring(kProxyCredentialsRefused) + L"\n",
       Definition("2.0.0.5")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is captured by reference. The server only lives within this iteration, so the
    // reference stays valid.
    LoopbackHttpServer server([&c](const HttpRequestSeen&) { return c.answer; });
    CliScene scene;
    scene.options.serverAddress = server.BaseUrl();
    const test::CliRun run = scene.Run({});
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(StartsWithText(run.out, c.out)) << WideToUtf8(run.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(test::ReadBytes(scene.localFile), c.fileAfter);
    // Trace: a backup is expected only when the run succeeded and the stored file changed. "newer"
    // gives true. "equal" succeeds with the file unchanged, so it gives false, and every failing
    // case gives false too.
    EXPECT_EQ(std::filesystem::exists(test::WidePath(BackupFileName(scene.localFile, 1))), c.code == kCliExitOk &&
                                                                                                 c.fileAfter != Definition("2.0.0.5"));
    // Each case makes exactly one request, including the format-2 and 407 cases.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/software/ZerArez/2.0/Data.xml");
  }
}

TEST(CliUpdate, TestLocationAndUsage) {
  LoopbackHttpServer server([](const HttpRequestSeen&) { return HttpAnswer::Ok(Definition("1.0.0.0")); });
  CliScene scene;
  scene.options.serverAddress = server.BaseUrl();
  // --test moves the request under the Test folder on the same server.
  EXPECT_EQ(scene.Run({L"--test"}).code, kCliExitOk);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].path, "/software/ZerArez/2.0/Test/Data.xml");

  const test::CliRun usage = scene.Run({L"--colour"});
  EXPECT_EQ(usage.code, kCliExitUsage);
  // The usage error must be reported before any request, so the server count stays at 1.
  EXPECT_EQ(server.Requests().size(), 1u);

  scene.options.serverAddress.clear();
  const test::CliRun none = scene.Run({});
  EXPECT_EQ(none.code, kCliExitFailed);
  EXPECT_EQ(none.err, L"error: No update server is configured.\n");
}

// The real tool with the machine's UpdateServer pointing at the local server. The answer is
// of a newer format, so the definition in use is left as it was whatever its version.
TEST(CliUpdate, RealToolUsesTheMachinesServer) {
  LoopbackHttpServer server([](const HttpRequestSeen&) { return HttpAnswer::Ok(Definition("9.0.0.0", "2")); });
  test::ScratchDir work;
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUpdateServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                              nullptr),
            ERROR_SUCCESS);
  const std::wstring address = server.BaseUrl();
  // The REG_SZ size counts the terminating null, hence (size + 1) wide characters.
  ASSERT_EQ(::RegSetValueExW(key.get(), kUpdateServerValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(address.c_str()),
                             static_cast<DWORD>((address.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  const test::ChildRun run = test::RunCliChild(L"update", work.Path().wstring(), L"update");
  ::RegDeleteValueW(key.get(), kUpdateServerValue);
  EXPECT_EQ(run.code, 1u);
  EXPECT_TRUE(Contains(run.err, L"error: New version of file 'Data.def' is not supported!")) << WideToUtf8(run.err);
  EXPECT_EQ(server.Requests().size(), 1u);

  // With the value gone, the same tool reports that no server is configured and makes no request.
  const test::ChildRun none = test::RunCliChild(L"update", work.Path().wstring(), L"none");
  EXPECT_EQ(none.code, 1u);
  EXPECT_EQ(none.err, L"error: No update server is configured.\n");
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace nalo
