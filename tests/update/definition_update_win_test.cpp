// The definition update through its entry points against a real HTTP server on 127.0.0.1:
// server answers, the proxy dialog driven by its window messages, the stored credentials,
// cancelling while the server stays silent, the test location chosen by Ctrl+Shift.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window_watch.h"
#include "controls/timer.h"
#include "core/text.h"
#include "crypto/base64.h"
#include "definitions/definition_test_util.h"
#include "update/update_test_util.h"
#include "platform/unique_resource.h"
#include "support/loopback_http_server_win.h"
#include "support/registry_scratch_win.h"
#include "update/definition_update_win.h"
#include "update/proxy_authentication_dialog_win.h"
#include "update/update_location.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;
using test::HttpAnswer;
using test::HttpRequestSeen;
using test::LoopbackHttpServer;
using test::ReadBytes;
using test::WidePath;
using test::BackupCount;
using test::Exists;
using test::WriteBytes;

// The path the server must see for the normal location; the test location differs only by the Test
// folder.
constexpr char kNormalPath[] = "/software/ZerArez/2.0/Data.xml";
constexpr char kTestPath[] = "/software/ZerArez/2.0/Test/Data.xml";

std::string Definition(const std::string& fileVersion, const std::string& format = "1") {
  return test::DefinitionXml("<Files><File Id=\"1\" Name=\"served.dll\"/></Files>",
                             "FormatVersion=\"" + format + "\" FileVersion=\"" + fileVersion + "\"");
}

// The copy in use on disk and in memory, version 2.0.0.5.
const std::string kLocal = Definition("2.0.0.5");

// Serves messages as the GUI thread's loop would, for up to timeoutMs or until done().
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs) {
  // The deadline comes from the tick count. done is checked before each wait, so a condition that
  // already holds returns true without pumping. Each wait lasts up to 20 ms or until input
  // arrives, and then the queue is drained so timer messages reach the update. Passing a condition
  // that is always false pumps for a fixed time.
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  while (!done()) {
    if (::GetTickCount64() > end) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return true;
}

// A scratch key below HKCU for the proxy settings, removed afterwards.
class ScratchProxyKey {
 public:
  // The process id in the path keeps the parent and the child process of a test on separate keys.
  ScratchProxyKey() : path_(L"Software\\NaloZerArezTest\\Update" + std::to_wstring(::GetCurrentProcessId())) {
    // The key is created only so that it exists; the handle closes at the end of the constructor.
    UniqueHkey key;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  }
  ~ScratchProxyKey() { test::RemoveKeyTree(HKEY_CURRENT_USER, path_); }
  const std::wstring& Path() const { return path_; }

  void SetDword(const wchar_t* name, DWORD value) const {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, REG_DWORD, &value, sizeof(value));
  }
  void SetString(const wchar_t* name, const std::wstring& value) const {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, REG_SZ, value.c_str(),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  DWORD Dword(const wchar_t* name) const {
    DWORD value = 0xDEAD, size = sizeof(value);
    ::RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
  }
  // Raw bytes and type of a value.
  std::string Raw(const wchar_t* name, DWORD& type) const {
    DWORD size = 0;
    type = REG_NONE;
    if (::RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      return {};
    }
    std::string bytes(size, '\0');
    ::RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, bytes.data(), &size);
    bytes.resize(size);
    return bytes;
  }
  // The stored size includes the terminating NUL, so the text is cut at the first NUL.
  std::wstring String(const wchar_t* name) const {
    DWORD type = 0;
    const std::string bytes = Raw(name, type);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
  }

 private:
  std::wstring path_;
};

// The per-user folder of a scratch tree, with a loaded Data.def 2.0.0.5.
struct UpdateScene {
  test::ScratchFolder scratch;
  ScratchProxyKey proxyKey;
  TDefFileInfo info;
  TDefinitionData data;
  Timer timer;
  TDefinitionUpdateOptions options;

  UpdateScene() {
    info.sLocalPath = scratch.Folder(L"user") + L"\\";
    info.sTmpFileName = info.sLocalPath + L"Data.def";
    info.sFileName = info.sTmpFileName;
    info.fLocalFileExists = true;
    WriteBytes(info.sFileName, kLocal);
    std::wstring message;
    EXPECT_TRUE(LoadDefinitionFile(info.sFileName, data, message, test::FixedDates()));
    options.environment.programFolder = scratch.Folder(L"program");
    options.environment.fileDates = test::FixedDates();
    options.proxyRegPath = proxyKey.Path();
    options.prompt = [](std::wstring& userName, std::wstring& password) {
      return ShowProxyAuthenticationDialog(nullptr, userName, password);
    };
    timer.SetInterval(2000);
  }
  // Cancels any update a failed test left running, so the next scene can start one.
  ~UpdateScene() { (void)CancelDefinitionUpdate(&timer); }

  struct Outcome {
    bool finished = false;
    bool result = false;
    std::wstring message;
  };
  // Starts the update, polls it as the window's timer does and collects it.
  Outcome Run(const std::wstring& server, DWORD timeoutMs = 60000) {
    options.serverAddress = server;
    StartDefinitionUpdate(info, &data, nullptr, &timer, options);
    EXPECT_TRUE(timer.Enabled());
    Outcome outcome;
    outcome.finished = PumpUntil([] { return IsDefinitionUpdateFinished(); }, timeoutMs);
    if (!outcome.finished) return outcome;
    TDefinitionData* definition = nullptr;
    // A non-null marker, so the check below shows that FinishDefinitionUpdate set it to nullptr.
    TAnalyse* analysis = reinterpret_cast<TAnalyse*>(1);
    outcome.result = FinishDefinitionUpdate(info, definition, analysis, &timer, outcome.message);
    EXPECT_EQ(definition, &data);
    EXPECT_EQ(analysis, nullptr);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(IsDefinitionUpdateRunning());
    return outcome;
  }
};

// The same answers as in the download tests, now over HTTP. Each run must send exactly one GET to
// the normal path, carrying an If-Modified-Since header.
TEST(DefinitionUpdate, ServerAnswersTable) {
  const std::wstring kNotSupported =
      L"New version of file 'Data.def' is not supported!\r\n\r\nPlease download the latest version of the "
      L"program\r\n'Nalowerk Information' to use the new file.";
  const std::wstring kError = L"An error occurred while updating.\r\n\r\nMessage:\r\n";
  const struct {
    const char* name;
    HttpAnswer answer;
    bool result;
    std::wstring message;
  } cases[] = {
      {"newer", HttpAnswer::Ok(Definition("2.0.0.6")), true, L""},
      {"equal", HttpAnswer::Ok(Definition("2.0.0.5")), false, L""},
      {"older", HttpAnswer::Ok(Definition("1.0.0.0")), false, L""},
      {"format 2", HttpAnswer::Ok(Definition("9.0.0.0", "2")), false, kNotSupported},
      {"not XML", HttpAnswer::Ok("this is no XML <"), false, L""},
      {"404", HttpAnswer::Status(404, "Not Found"), false, kError + L"The server answered with status 404 Not Found."},
      {"503", HttpAnswer::Status(503, "Service Unavailable"), false,
       kError + L"The server answered with status 503 Service Unavailable."},
      {"slow trickle", [] {
         HttpAnswer a = HttpAnswer::Ok(Definition("2.0.0.8"));
         a.kind = HttpAnswer::Kind::kTrickle;
         a.trickleChunkBytes = 20;
         a.trickleDelayMs = 15;
         return a;
       }(), true, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server gives this row's answer to every request.
    LoopbackHttpServer server([&c](const HttpRequestSeen&) { return c.answer; });
    ASSERT_NE(server.Port(), 0);
    UpdateScene scene;
    const UpdateScene::Outcome outcome = scene.Run(server.BaseUrl());
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.message, c.message);
    const std::vector<HttpRequestSeen> requests = server.Requests();
    // Exactly one request even on 404 or 503: the update never retries.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, kNormalPath);
    EXPECT_EQ(requests[0].Header("if-modified-since"), "Sat, 1 Jan 2000 00:00:00 GMT");
    // FinishDefinitionUpdate writes the backup name back into the scene's own info, which is why
    // scene.info.sLastBackup is checked here.
    if (c.result) {
      EXPECT_EQ(ReadBytes(scene.info.sFileName), c.answer.body);
      EXPECT_EQ(ReadBytes(BackupFileName(scene.info.sFileName, 1)), kLocal);
      EXPECT_EQ(scene.info.sLastBackup, BackupFileName(scene.info.sFileName, 1));
      EXPECT_NE(scene.data.Files().Find(L"served.dll"), nullptr);
    } else {
      EXPECT_EQ(ReadBytes(scene.info.sFileName), kLocal);
      EXPECT_EQ(BackupCount(scene.info.sFileName), 0);
      EXPECT_EQ(VersionToString(scene.data.FileVersion), L"2.0.0.005");
    }
  }
}

// A server is started and destroyed only to learn a port that nothing listens on any more.
TEST(DefinitionUpdate, RefusedConnectionIsReported) {
  int port = 0;
  {
    LoopbackHttpServer server([](const HttpRequestSeen&) { return HttpAnswer::Ok(""); });
    port = server.Port();
  }  // nothing listens there any more
  UpdateScene scene;
  const UpdateScene::Outcome outcome = scene.Run(L"http://127.0.0.1:" + std::to_wstring(port));
  ASSERT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.result);
  // The system's own error text follows the fixed prefix; only its presence is checked, not its
  // words.
  EXPECT_TRUE(StartsWithText(outcome.message, L"An error occurred while updating.\r\n\r\nMessage:\r\n"));
  EXPECT_GT(outcome.message.size(), std::wstring(L"An error occurred while updating.\r\n\r\nMessage:\r\n").size());
  EXPECT_EQ(ReadBytes(scene.info.sFileName), kLocal);
  EXPECT_EQ(BackupCount(scene.info.sFileName), 0);
}

// With no server configured, only a run the user asked for explains why nothing happened.
TEST(DefinitionUpdate, NoServerConfigured) {
  for (const bool asked : {false, true}) {
    UpdateScene scene;
    scene.options.userRequested = asked;
    const UpdateScene::Outcome outcome = scene.Run(L"");
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.message, asked ? std::wstring(L"No update server is configured.") : std::wstring());
    EXPECT_EQ(BackupCount(scene.info.sFileName), 0);
  }
}

// The file stays open with read sharing only, so the update can neither write nor replace it; the
// handle is released only after the run.
TEST(DefinitionUpdate, RefusedWriteLosesNothing) {
  LoopbackHttpServer server([](const HttpRequestSeen&) { return HttpAnswer::Ok(Definition("3.0.0.0")); });
  UpdateScene scene;
  // Another program holds the file open for reading, without letting it be replaced (Wine
  // replaces a read-only file, so the attribute would not do).
  UniqueFileHandle held(::CreateFileW(scene.info.sFileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  const UpdateScene::Outcome outcome = scene.Run(server.BaseUrl());
  held.reset();
  ASSERT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(outcome.message, L"The new definition file could not be saved as '" + scene.info.sFileName +
                                 L"', so the definition in use stays as it was.");
  EXPECT_EQ(ReadBytes(scene.info.sFileName), kLocal);
  EXPECT_EQ(BackupCount(scene.info.sFileName), 0);
  EXPECT_FALSE(Exists(scene.info.sFileName + L".partial"));
  EXPECT_EQ(VersionToString(scene.data.FileVersion), L"2.0.0.005");
}

// The trickle keeps the first run busy while the second start is tried with another timer.
TEST(DefinitionUpdate, SecondStartWhileRunningChangesNothing) {
  LoopbackHttpServer server([](const HttpRequestSeen&) {
    HttpAnswer a = HttpAnswer::Ok(Definition("2.0.0.9"));
    a.kind = HttpAnswer::Kind::kTrickle;
    a.trickleChunkBytes = 40;
    a.trickleDelayMs = 20;
    return a;
  });
  UpdateScene scene;
  scene.options.serverAddress = server.BaseUrl();
  StartDefinitionUpdate(scene.info, &scene.data, nullptr, &scene.timer, scene.options);
  ASSERT_TRUE(IsDefinitionUpdateRunning());
  Timer other;
  StartDefinitionUpdate(scene.info, &scene.data, nullptr, &other, scene.options);
  // The second start is ignored: its timer stays off, the server still sees one request, and only
  // one backup exists.
  EXPECT_FALSE(other.Enabled());
  ASSERT_TRUE(PumpUntil([] { return IsDefinitionUpdateFinished(); }, 60000));
  TDefinitionData* definition = nullptr;
  TAnalyse* analysis = nullptr;
  std::wstring message;
  EXPECT_TRUE(FinishDefinitionUpdate(scene.info, definition, analysis, &scene.timer, message));
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(BackupCount(scene.info.sFileName), 1);
}

// With no update ever started, FinishDefinitionUpdate returns false and leaves the message, the
// file info and the timer as they were.
TEST(DefinitionUpdate, FinishBeforeTheEndChangesNothing) {
  std::wstring message = L"kept";
  TDefFileInfo info;
  info.sFileName = L"kept";
  TDefinitionData data;
  TDefinitionData* definition = &data;
  TAnalyse* analysis = nullptr;
  Timer timer;
  timer.SetEnabled(true);
  EXPECT_FALSE(FinishDefinitionUpdate(info, definition, analysis, &timer, message));  // none exists
  EXPECT_EQ(message, L"kept");
  EXPECT_EQ(info.sFileName, L"kept");
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(IsDefinitionUpdateFinished());
  EXPECT_FALSE(IsDefinitionUpdateRunning());
  timer.SetEnabled(false);
}

// Cancelling while the server has taken the request and stays silent returns at once and
// leaves the files as they were; a new update can start right away.
TEST(DefinitionUpdate, CancelDuringSilentServerReturnsAtOnce) {
  LoopbackHttpServer silent([](const HttpRequestSeen&) { return HttpAnswer::Silent(); });
  UpdateScene scene;
  scene.options.serverAddress = silent.BaseUrl();
  StartDefinitionUpdate(scene.info, &scene.data, nullptr, &scene.timer, scene.options);
  // The server holds the request first, and 300 ms of pumping follow so the run is surely waiting
  // on it.
  ASSERT_TRUE(silent.WaitForRequests(1, 30000));
  PumpUntil([] { return false; }, 300);
  EXPECT_FALSE(IsDefinitionUpdateFinished());

  // Cancelling is timed: it must not wait for the silent request.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(CancelDefinitionUpdate(&scene.timer));
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_FALSE(scene.timer.Enabled());
  EXPECT_FALSE(IsDefinitionUpdateRunning());
  EXPECT_TRUE(IsDefinitionUpdateFinished());
  EXPECT_EQ(ReadBytes(scene.info.sFileName), kLocal);

  // The next update runs while the cancelled request still waits.
  LoopbackHttpServer answering([](const HttpRequestSeen&) { return HttpAnswer::Ok(Definition("2.0.0.7")); });
  const UpdateScene::Outcome outcome = scene.Run(answering.BaseUrl());
  ASSERT_TRUE(outcome.finished);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(ReadBytes(scene.info.sFileName), Definition("2.0.0.7"));

  // Once the silent server goes away, the cancelled run ends on its own: it writes nothing
  // and takes its own backup away again.
  silent.Stop();
  // The count falls back to 1, the answering run's slot-1 backup, once the cancelled run has
  // removed its own.
  EXPECT_TRUE(PumpUntil([&] { return BackupCount(scene.info.sFileName) == 1; }, 30000));
  EXPECT_EQ(ReadBytes(scene.info.sFileName), Definition("2.0.0.7"));
  EXPECT_EQ(VersionToString(scene.data.FileVersion), L"2.0.0.007");
}

// Closing the program while the server stays silent: the update is cancelled and the process
// ends at once, with the request still waiting on its thread. The test runs itself as the
// program: the child starts an update against this process's silent server, cancels it and
// returns from main.
constexpr wchar_t kChildServerVariable[] = L"NALO_UPDATE_TEST_SILENT_SERVER";

// The test plays two roles. With the variable set it acts as the child process; otherwise it
// starts the silent server and runs itself as that child.
TEST(DefinitionUpdate, ProgramEndsWhileACancelledRequestWaits) {
  wchar_t childServer[256] = {};
  if (::GetEnvironmentVariableW(kChildServerVariable, childServer, 256) > 0) {
    UpdateScene scene;
    scene.options.serverAddress = childServer;
    StartDefinitionUpdate(scene.info, &scene.data, nullptr, &scene.timer, scene.options);
    PumpUntil([] { return false; }, 500);
    EXPECT_TRUE(CancelDefinitionUpdate(&scene.timer));
    EXPECT_EQ(ReadBytes(scene.info.sFileName), kLocal);
    // Returning here ends the child's only test while its request is still pending.
    return;  // the process ends with the request still waiting
  }
  LoopbackHttpServer silent([](const HttpRequestSeen&) { return HttpAnswer::Silent(); });
  // The child inherits the environment at creation, so the variable is set before CreateProcessW
  // and cleared right after, keeping later tests in this process from acting as the child.
  ASSERT_TRUE(::SetEnvironmentVariableW(kChildServerVariable, silent.BaseUrl().c_str()));
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=DefinitionUpdate.ProgramEndsWhileACancelledRequestWaits";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &info);
  ::SetEnvironmentVariableW(kChildServerVariable, nullptr);
  ASSERT_TRUE(started) << ::GetLastError();
  // Both handles are closed when the test ends, on every path.
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  ASSERT_TRUE(silent.WaitForRequests(1, 60000));
  const auto asked = std::chrono::steady_clock::now();
  // A child that does not end in 60 s is killed, so no process is left behind.
  const bool ended = ::WaitForSingleObject(process.get(), 60000) == WAIT_OBJECT_0;
  if (!ended) ::TerminateProcess(process.get(), 99);
  ASSERT_TRUE(ended) << "the program did not end while the cancelled request waited";
  // The child cancels half a second after its request; starting and ending a process under
  // Wine takes a few seconds at most.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
  DWORD code = 99;
  ::GetExitCodeProcess(process.get(), &code);
  // The child must end normally, and the server must have kept exactly one connection without
  // answering.
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(silent.SilentConnections(), 1);
}

// The proxy stand-in answers 407 until the client brings credentials. Wine's XMLHTTP sends
// the credentials it was given only after a server challenge (401), so the stand-in asks
// for them that way once the user has been asked.
struct ProxyStandIn {
  std::string expected;  // "Basic " + base64(user:password)
  std::string body;
  bool challenged = false;
  HttpAnswer operator()(const HttpRequestSeen& request) {
    const std::string authorization = request.Header("authorization");
    if (!authorization.empty()) {
      if (authorization == expected) return HttpAnswer::Ok(body);
      HttpAnswer refused = HttpAnswer::Status(407, "Proxy Authentication Required");
      refused.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
      return refused;
    }
    if (!challenged) {
      challenged = true;
      HttpAnswer a = HttpAnswer::Status(407, "Proxy Authentication Required");
      a.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
      return a;
    }
    HttpAnswer a = HttpAnswer::Status(401, "Unauthorized");
    a.headers.push_back({"WWW-Authenticate", "Basic realm=\"proxy\""});
    return a;
  }
};

// The user:password bytes go through Base64 exactly as given, so non-ASCII text is encoded in
// whatever form the caller passes.
std::string BasicAuthorization(const std::string& user, const std::string& password) {
  const std::string pair = user + ":" + password;
  return "Basic " + Base64Encode(reinterpret_cast<const uint8_t*>(pair.data()), pair.size());
}

// Types into the dialog's edits and presses one of its buttons.
void FillAndPress(const test::SeenWindow& seen, const std::wstring& user, const std::wstring& password,
                  const std::wstring& button) {
  HWND userEdit = nullptr;
  HWND passwordEdit = nullptr;
  for (const test::ChildInfo& c : seen.children) {
    if (_wcsicmp(c.className.c_str(), L"Edit") != 0) continue;
    (c.style & ES_PASSWORD ? passwordEdit : userEdit) = c.window;
  }
  ASSERT_NE(userEdit, nullptr);
  ASSERT_NE(passwordEdit, nullptr);
  EXPECT_EQ(::SendMessageW(passwordEdit, EM_GETPASSWORDCHAR, 0, 0), L'*');
  ::SendMessageW(userEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(user.c_str()));
  ::SendMessageW(passwordEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password.c_str()));
  for (const test::ChildInfo& c : seen.children) {
    if (_wcsicmp(c.className.c_str(), L"Button") == 0 && c.text == button) {
      test::Press(c);
      return;
    }
  }
  ADD_FAILURE() << "no button " << WideToUtf8(button);
}

// The password is searched for in both its UTF-16 and its UTF-8 bytes.
bool StoredInClear(const std::string& raw, const std::wstring& password) {
  const std::string wide(reinterpret_cast<const char*>(password.data()), password.size() * sizeof(wchar_t));
  return raw.find(wide) != std::string::npos || raw.find(WideToUtf8(password)) != std::string::npos;
}

TEST(DefinitionUpdate, ProxyCredentialsThroughTheDialog) {
  // The expected header uses the password's UTF-8 bytes, and the dialog gets the same password as
  // wide text, so success shows how the typed text is sent.
  ProxyStandIn standIn{BasicAuthorization("alice", "s3cr\xc3\xa9t"), Definition("2.0.0.6")};
  LoopbackHttpServer server([&standIn](const HttpRequestSeen& r) { return standIn(r); });
  UpdateScene scene;
  // The stored name "previous" must give way to the one typed in the dialog.
  scene.proxyKey.SetString(kProxyUserNameValue, L"previous");
  test::SeenWindow seen;
  // WatchModal waits for the dialog's caption while Run pumps messages, fills in the dialog and
  // presses OK.
  const UpdateScene::Outcome outcome = test::WatchModal(
      nullptr, kProxyDialogCaption, seen,
      [](const test::SeenWindow& s) { FillAndPress(s, L"alice", L"s3cr\u00e9t", L"OK"); },
      [&] { return scene.Run(server.BaseUrl()); });
  ASSERT_TRUE(outcome.finished);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.message, L"");
  EXPECT_FALSE(seen.stuck);
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"&User Name:"));
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"&Password:"));
  EXPECT_EQ(ReadBytes(scene.info.sFileName), Definition("2.0.0.6"));

  // After OK the key holds an authentication flag of 1, the new user name and a binary password
  // that is not readable as text but that UnprotectProxyPassword turns back into the typed one.
  EXPECT_EQ(scene.proxyKey.Dword(kProxyAuthenticationValue), 1u);
  EXPECT_EQ(scene.proxyKey.String(kProxyUserNameValue), L"alice");
  DWORD type = 0;
  const std::string raw = scene.proxyKey.Raw(kProxyPasswordValue, type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_FALSE(StoredInClear(raw, L"s3cr\u00e9t"));
  std::wstring password;
  ASSERT_TRUE(UnprotectProxyPassword(raw, password));
  EXPECT_EQ(password, L"s3cr\u00e9t");

  // The next run sends the stored credentials at once; no dialog.
  LoopbackHttpServer second([&](const HttpRequestSeen& r) {
    if (r.Header("authorization") == standIn.expected) return HttpAnswer::Ok(Definition("2.0.0.7"));
    HttpAnswer a = HttpAnswer::Status(401, "Unauthorized");
    a.headers.push_back({"WWW-Authenticate", "Basic realm=\"proxy\""});
    return a;
  });
  const UpdateScene::Outcome again = scene.Run(second.BaseUrl());
  ASSERT_TRUE(again.finished);
  // What the second server saw, for a failure: the requests and whether they carried credentials.
  std::string seenAgain;
  for (const HttpRequestSeen& r : second.Requests()) {
    seenAgain += r.method + " " + r.path + (r.Header("authorization").empty() ? " without" : " with") + " credentials; ";
  }
  EXPECT_TRUE(again.result) << WideToUtf8(again.message) << " / " << seenAgain;
  EXPECT_EQ(test::FindVisibleWindow(nullptr, kProxyDialogCaption), nullptr);
}

// The server refuses every request with 407. A stored user name without a password still brings up
// the dialog.
TEST(DefinitionUpdate, ProxyDialogCancelled) {
  LoopbackHttpServer server([](const HttpRequestSeen&) {
    HttpAnswer a = HttpAnswer::Status(407, "Proxy Authentication Required");
    a.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
    return a;
  });
  UpdateScene scene;
  scene.proxyKey.SetDword(kProxyAuthenticationValue, 1);
  scene.proxyKey.SetString(kProxyUserNameValue, L"bob");  // no password: asked again
  test::SeenWindow seen;
  const UpdateScene::Outcome outcome = test::WatchModal(
      nullptr, kProxyDialogCaption, seen,
      [](const test::SeenWindow& s) { FillAndPress(s, L"mallory", L"typed", L"Cancel"); },
      [&] { return scene.Run(server.BaseUrl()); });
  ASSERT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(outcome.message, L"");
  // Cancelling stops the run after its one request, without a message. It turns the authentication
  // flag off and keeps the stored name, not the typed one.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(ReadBytes(scene.info.sFileName), kLocal);
  EXPECT_EQ(BackupCount(scene.info.sFileName), 0);
  EXPECT_EQ(scene.proxyKey.Dword(kProxyAuthenticationValue), 0u);
  EXPECT_EQ(scene.proxyKey.String(kProxyUserNameValue), L"bob");
}

// The password is stored as a plain REG_SZ string here. It must still work, and it must come back
// as REG_BINARY that no longer holds it in clear.
TEST(DefinitionUpdate, ClearPasswordOfAnOlderVersionIsUsedOnceThenProtected) {
  const std::string expected = BasicAuthorization("bob", "old-clear");
  LoopbackHttpServer server([&expected](const HttpRequestSeen& r) {
    if (r.Header("authorization") == expected) return HttpAnswer::Ok(Definition("2.0.0.6"));
    HttpAnswer a = HttpAnswer::Status(401, "Unauthorized");
    a.headers.push_back({"WWW-Authenticate", "Basic realm=\"proxy\""});
    return a;
  });
  UpdateScene scene;
  scene.proxyKey.SetDword(kProxyAuthenticationValue, 1);
  scene.proxyKey.SetString(kProxyUserNameValue, L"bob");
  scene.proxyKey.SetString(kProxyPasswordValue, L"old-clear");
  const UpdateScene::Outcome outcome = scene.Run(server.BaseUrl());
  ASSERT_TRUE(outcome.finished);
  EXPECT_TRUE(outcome.result);
  DWORD type = 0;
  const std::string raw = scene.proxyKey.Raw(kProxyPasswordValue, type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_FALSE(StoredInClear(raw, L"old-clear"));
}

// With no prompt, a 407 cannot be answered. The blocking call gives up within 60 s with the
// refused-credentials error and leaves the file unchanged.
TEST(DefinitionUpdate, HeadlessRequestFailsClearlyOn407) {
  LoopbackHttpServer server([](const HttpRequestSeen&) {
    return HttpAnswer::Status(407, "Proxy Authentication Required");
  });
  UpdateScene scene;
  scene.options.serverAddress = server.BaseUrl();
  scene.options.prompt = nullptr;
  std::wstring error;
  EXPECT_FALSE(RunDefinitionUpdateAndWait(scene.info, scene.data, false, scene.options, 60000, error));
  EXPECT_EQ(error, FormatUpdateText(kUpdateErrorFormat, kProxyCredentialsRefused));
  EXPECT_EQ(ReadBytes(scene.info.sFileName), kLocal);
}

// Key presses through the system's input queue, released again at the end.
class HeldKeys {
 public:
  explicit HeldKeys(std::vector<WORD> keys) : keys_(std::move(keys)) { Send(0); }
  ~HeldKeys() { Send(KEYEVENTF_KEYUP); }

 private:
  void Send(DWORD flags) {
    std::vector<INPUT> inputs;
    for (WORD key : keys_) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpUntil([] { return false; }, 50);
  }
  std::vector<WORD> keys_;
};

// Only Ctrl and Shift held together at start choose the test path. The served version equals the
// local one, so FinishDefinitionUpdate returns false in every row.
TEST(DefinitionUpdate, CtrlShiftChoosesTheTestLocation) {
  const struct {
    std::vector<WORD> keys;
    const char* path;
  } cases[] = {
      {{}, kNormalPath},
      {{VK_CONTROL}, kNormalPath},
      {{VK_SHIFT}, kNormalPath},
      {{VK_CONTROL, VK_SHIFT}, kTestPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LoopbackHttpServer server([](const HttpRequestSeen&) { return HttpAnswer::Ok(Definition("2.0.0.5")); });
    UpdateScene scene;
    {
      HeldKeys held(c.keys);
      EXPECT_EQ(TestServerKeysHeld(), c.keys.size() == 2);
      scene.options.serverAddress = server.BaseUrl();
      StartDefinitionUpdate(scene.info, &scene.data, nullptr, &scene.timer, scene.options);
    }
    ASSERT_TRUE(PumpUntil([] { return IsDefinitionUpdateFinished(); }, 60000));
    TDefinitionData* definition = nullptr;
    TAnalyse* analysis = nullptr;
    std::wstring message;
    EXPECT_FALSE(FinishDefinitionUpdate(scene.info, definition, analysis, &scene.timer, message));
    const std::vector<HttpRequestSeen> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, c.path);
  }
}

// The value lives under HKEY_LOCAL_MACHINE, so any earlier value is read first and written back at
// the end.
TEST(DefinitionUpdate, ConfiguredServerComesFromTheMachine) {
  // Without the value the build's default applies, which is empty in this repository.
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUpdateServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                              nullptr),
            ERROR_SUCCESS);
  wchar_t previous[512] = {};
  // Both size and buffer are in bytes, as RegGetValueW counts them.
  DWORD size = sizeof(previous);
  const bool hadValue =
      ::RegGetValueW(key.get(), nullptr, kUpdateServerValue, RRF_RT_REG_SZ, nullptr, previous, &size) == ERROR_SUCCESS;
  ::RegDeleteValueW(key.get(), kUpdateServerValue);
  EXPECT_EQ(ConfiguredUpdateServer(), L"");
  const std::wstring server = L"http://127.0.0.1:1";
  ::RegSetValueExW(key.get(), kUpdateServerValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                   static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t)));
  // The same value must reach both the plain reader and the options that
  // SystemDefinitionUpdateOptions builds.
  EXPECT_EQ(ConfiguredUpdateServer(), server);
  EXPECT_EQ(SystemDefinitionUpdateOptions(true).serverAddress, server);
  ::RegDeleteValueW(key.get(), kUpdateServerValue);
  if (hadValue) {
    ::RegSetValueExW(key.get(), kUpdateServerValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous),
                     static_cast<DWORD>((wcslen(previous) + 1) * sizeof(wchar_t)));
  }
}

}  // namespace
}  // namespace nalo
