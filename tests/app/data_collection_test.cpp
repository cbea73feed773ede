// Copyright Quorvane. All rights reserved.
#include "app/data_collection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_data_root.h"
#include "app/http_test_timeouts.h"
#include "app/registry.h"
#include "app/uuid_text.h"
#include "app/video_application.h"
#include "platform/registry/user_registry.h"
#include "support/local_http_server.h"
#include "util/base64.h"
#include "util/json.h"

namespace {

using qv::test::HttpAnswer;
using qv::test::kOutlastingTimeouts;
using qv::test::kShortTimeouts;
using qv::test::LocalHttpServer;
using qv::test::ScopedEnv;
using std::filesystem::path;

// Runs the log uploader against a local HTTP server and checks what is sent, which files are
// deleted, and when nothing may start. The fixture acquires an application with consent given; a
// test then calls serve() with the answers, writes its logs and starts the upload. The upload runs
// in the background, so tests synchronise on its effects: a deleted file, a request received or a
// connection hung up. Files go in list order, so where earlier ones must stay, a last file
// answered with kOk marks the end of the run.
constexpr const char* kInstallIdKey = "Software\\VORA\\{4D88CE27-5596-41D3-AFAF-2426AA1BA971}";
// Stored before an upload to show that an install id already present is used and not replaced.
constexpr const char* kPresetId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
// The answer after which the uploader deletes the file; a 200 with an empty body is not enough.
const HttpAnswer kOk = HttpAnswer::reply(200, "{\"result\":0}");

TEST(DataCollectionRecord, WritesItsFiveMembersInOrderAsCompactJson) {
  // The JSON writer writes a slash as \/, which every JSON reader takes as the slash.
  const DataCollectionRecord record{"A1", "VVL", "", "bG9n+/==", "2"};
  // The empty install id is still written as a member with an empty text, not left out.
  EXPECT_EQ(record.toJson(),
            R"({"ds":"A1","name":"VVL","iid":"","log":"bG9n+\/==","version":"2"})");
}

TEST(DataCollectionRecord, NoMemberCanWriteIntoAnother) {
  // The name tries to close its own text with a quote and add a second "iid"; its last backslash
  // would also swallow the closing quote if it were written unescaped.
  const DataCollectionRecord record{"", "VVL\",\"iid\":\"forged\\", "real", "", "2"};
  const std::string json = record.toJson();
  // Reading the record back shows that the name survives unchanged and that "iid" is still the
  // real one.
  const auto parsed = qv::util::parseJson(2, json.data(), json.data() + json.size());
  ASSERT_EQ(parsed.code, qv::util::kJsonOk) << json;
  EXPECT_EQ(parsed.value.at("name").text(), record.name);
  EXPECT_EQ(parsed.value.at("iid").text(), "real");
}

// TearDown releases the application before any member is destroyed, so an upload still running
// ends while its server and log folder exist.
class DataCollectionUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application must be acquired first, because setConsent reaches it through
    // qv::app::application().
    CVideoApplication& app = qv::app::acquireApplication({L"DaVinci Resolve", L"", "DVC", {}});
    setConsent(1);
    application = &app;
  }
  void TearDown() override { release(); }

  // The cases further down use 1 for consent given, 0 for refused and -1 for not decided. The
  // preferences are changed in a copy and handed back whole.
  void setConsent(std::int32_t value) {
    CVideoApplication& app = *qv::app::application();
    CPreferences preferences = app.copyPreferences();
    qv::test::setPreference(preferences, prDc, value);
    app.setPreferences(std::move(preferences));
  }
  void release() {
    // The check lets a test release early: the pointer is then null and TearDown does not release
    // a second time.
    if (application) qv::app::releaseApplication();
    application = nullptr;
  }

  // A server with these answers that the uploads go to.
  LocalHttpServer& serve(std::vector<HttpAnswer> answers) {
    server.emplace(std::move(answers));
    // Takes the place of the empty host set by noService. The server has to exist first, since its
    // host is asked for here.
    serviceHost.emplace("QV_DIAGNOSTICS_HOST", server->host());
    return *server;
  }

  path writeLog(const std::string& name, const std::string& bytes) const {
    const path file = logs.path() / name;
    // Binary mode keeps CR LF as written, which the exact record comparison relies on. The
    // temporary stream closes at the end of the statement, so the file is complete before its path
    // is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // Waits until the uploader has deleted the file; false when it is still there long after
  // every time-out of its exchange.
  static bool waitUntilGone(const path& file) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::exists(file)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Tests use this to show that a refused start has stored nothing, the install id included.
  static bool registryExists() {
    return std::filesystem::exists(*qv::platform::userRegistryFile());
  }

  qv::test::AppDataRoot root;
  qv::test::TempFolder logs;
  // 32 hexadecimal digits, fixed so that a whole record, "ds" included, can be compared with a
  // known text.
  ScopedEnv signingKey{"QV_DIAGNOSTICS_SIGNING_KEY", "000102030405060708090a0b0c0d0e0f"};
  // No service unless a test starts one.
  ScopedEnv noService{"QV_DIAGNOSTICS_HOST", ""};
  // Stays empty until serve() is called, so a test can also run without a server.
  std::optional<LocalHttpServer> server;
  std::optional<ScopedEnv> serviceHost;
  CVideoApplication* application = nullptr;
};

TEST_F(DataCollectionUpload, SendsEachLogAsASignedRecordAndDeletesItAfterTheAnswer) {
  ASSERT_TRUE(qv::app::writeRegistryString(kInstallIdKey, "Special1", kPresetId));
  serve({kOk});
  std::string large(25000, '\0');
  // The pattern 0, 7, 14, ... repeats only every 251 bytes, so a wrong offset or a changed order
  // would show in the encoded log.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  const path first = writeLog("log_1.yaml", large);
  const path second = writeLog("log_2.yaml", "- start: 2026-01-01T00:00:00Z\r\n");

  ASSERT_TRUE(application->startDataCollectionUpload({first, second}, "VVL"));
  // The second file goes last, so once it is gone the first has been dealt with too and can be
  // checked without waiting.
  ASSERT_TRUE(waitUntilGone(second));
  EXPECT_FALSE(std::filesystem::exists(first));

  const auto requests = server->requests();
  // An ASSERT, because both requests are indexed below.
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.requestLine, "POST /agreementinfoapinew/api/v2/sr HTTP/1.1");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "SEND INFO");
  }
  // The first 10240 bytes of the large file, in file order.
  const std::string& body = requests[0].body;
  const auto parsed = qv::util::parseJson(1, body.data(), body.data() + body.size());
  ASSERT_EQ(parsed.code, qv::util::kJsonOk);
  const std::string log = parsed.value.at("log").text();
  // 10240 bytes make 3413 groups of three and one byte over, so 3414 groups of four characters:
  // 13656.
  EXPECT_EQ(log.size(), 13656u);
  EXPECT_EQ(
      log, qv::util::Base64Encode(std::vector<std::uint8_t>(large.begin(), large.begin() + 10240)));
  const std::string ds = parsed.value.at("ds").text();
  EXPECT_EQ(ds.size(), 32u);
  EXPECT_EQ(ds.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(parsed.value.at("iid").text(), kPresetId);
  // The whole record of the small file, as an independent implementation computes it.
  EXPECT_EQ(requests[1].body,
            "{\"ds\":\"1E56877748D4FBF78ACF9175DD7B73E2\",\"name\":\"VVL\",\"iid\":\"" +
                std::string(kPresetId) +
                "\",\"log\":\"LSBzdGFydDogMjAyNi0wMS0wMVQwMDowMDowMFoNCg==\",\"version\":\"2\"}");
  // The install id already there stays as it was.
  EXPECT_EQ(qv::app::readRegistryString(kInstallIdKey, "Special1"), kPresetId);
}

TEST_F(DataCollectionUpload, ErrorPagesAndEmptyAnswersKeepTheFile) {
  // The answers are used in the order of the files: the first three must each leave their file in
  // place, and only kOk deletes one.
  serve({HttpAnswer::reply(500, "<html>Internal Server Error</html>"), HttpAnswer::reply(200, ""),
         HttpAnswer::reply(404, "not found"), kOk});
  const std::vector<path> files = {writeLog("a.yaml", "a: 1"), writeLog("b.yaml", "b: 2"),
                                   writeLog("c.yaml", "c: 3"), writeLog("last.yaml", "d: 4")};
  ASSERT_TRUE(application->startDataCollectionUpload(files, "VMZ"));
  ASSERT_TRUE(waitUntilGone(files.back()));
  // One request for each file: a failed upload is neither repeated nor does it stop those after
  // it.
  EXPECT_EQ(server->requests().size(), 4u);
  // The bound leaves out the last file, which was deleted.
  for (std::size_t i = 0; i + 1 < files.size(); ++i) {
    EXPECT_TRUE(std::filesystem::exists(files[i])) << files[i];
  }
}

TEST_F(DataCollectionUpload, EmptyAndMissingFilesAreSkipped) {
  serve({kOk});
  const path empty = writeLog("empty.yaml", "");
  const path last = writeLog("last.yaml", "a: 1");
  ASSERT_TRUE(
      application->startDataCollectionUpload({empty, logs.path() / "missing.yaml", last}, "VHX"));
  ASSERT_TRUE(waitUntilGone(last));
  // Only the last file reached the server; the empty one is not sent and, having had no answer,
  // not deleted.
  EXPECT_EQ(server->requests().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(empty));
}

TEST_F(DataCollectionUpload, ASilentServerIsAbandonedAfterItsTimeOutAndTheNextFileGoes) {
  serve({HttpAnswer::silent(), kOk});
  const path hung = writeLog("hung.yaml", "a: 1");
  const path last = writeLog("last.yaml", "b: 2");
  // With the short time-outs the silent exchange ends by itself, well within the limit of
  // waitUntilGone.
  ASSERT_TRUE(application->startDataCollectionUpload({hung, last}, "VVL", kShortTimeouts));
  ASSERT_TRUE(waitUntilGone(last));
  EXPECT_TRUE(std::filesystem::exists(hung));
  // The silent exchange did reach the server, and was not tried again.
  EXPECT_EQ(server->requests().size(), 2u);
}

// In the tests below the exchange with the silent server could only end by itself after the
// server has gone; the server sees a hang-up only when it was cancelled.

TEST_F(DataCollectionUpload, StopCancelsTheExchangeInProgress) {
  LocalHttpServer& hung = serve({HttpAnswer::silent()});
  const path first = writeLog("a.yaml", "a: 1");
  const path second = writeLog("b.yaml", "b: 2");
  ASSERT_TRUE(
      application->startDataCollectionUpload({first, second}, "VVL", kOutlastingTimeouts));
  // Without this wait the stop could come before the exchange had begun, and there would be
  // nothing to cancel.
  ASSERT_TRUE(hung.waitForRequests(1));

  EXPECT_TRUE(application->stopDataCollectionUpload());
  EXPECT_TRUE(hung.waitForHangUps(1));
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_TRUE(std::filesystem::exists(second));
  // The stop ends the whole list, not just the current file: the second one was never sent.
  EXPECT_EQ(hung.requests().size(), 1u);
  // The stopped uploader stays; stopping it again finds it idle.
  EXPECT_TRUE(application->stopDataCollectionUpload());
}

TEST_F(DataCollectionUpload, TheLastInstanceEndingStopsTheUpload) {
  LocalHttpServer& hung = serve({HttpAnswer::silent()});
  const path file = writeLog("a.yaml", "a: 1");
  ASSERT_TRUE(application->startDataCollectionUpload({file}, "VVL", kOutlastingTimeouts));
  ASSERT_TRUE(hung.waitForRequests(1));
  // The fixture holds the only instance, so this release is the last one and must end the upload
  // without an explicit stop.
  release();
  EXPECT_TRUE(hung.waitForHangUps(1));
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(DataCollectionUpload, ANewStartReplacesTheUploadInProgress) {
  LocalHttpServer& service = serve({HttpAnswer::silent(), kOk});
  const path hung = writeLog("hung.yaml", "a: 1");
  const path next = writeLog("next.yaml", "b: 2");
  ASSERT_TRUE(application->startDataCollectionUpload({hung}, "VVL", kOutlastingTimeouts));
  ASSERT_TRUE(service.waitForRequests(1));
  // The second start comes while the first exchange hangs, and has to cancel it before its own
  // file can go.
  ASSERT_TRUE(application->startDataCollectionUpload({next}, "VVL"));
  EXPECT_TRUE(service.waitForHangUps(1));
  ASSERT_TRUE(waitUntilGone(next));
  // The replaced upload had no answer, so its file stays for a later attempt.
  EXPECT_TRUE(std::filesystem::exists(hung));
}

TEST_F(DataCollectionUpload, AnEmptyListStillMakesTheInstallId) {
  // Before the first start there is no uploader, and stopping reports false; after a start it
  // reports true even when nothing was sent.
  ASSERT_FALSE(application->stopDataCollectionUpload());
  serve({kOk});
  ASSERT_TRUE(application->startDataCollectionUpload({}, "VVL"));
  const std::string id = qv::app::readRegistryString(kInstallIdKey, "Special1");
  EXPECT_TRUE(qv::test::isUuidText(id, true)) << id;
  EXPECT_TRUE(application->stopDataCollectionUpload());
  // A later start keeps it.
  ASSERT_TRUE(application->startDataCollectionUpload({}, "VVL"));
  EXPECT_EQ(qv::app::readRegistryString(kInstallIdKey, "Special1"), id);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(DataCollectionUpload, NothingIsSentOrMadeWithoutConsentServiceAndKey) {
  // Each row takes away or spoils one condition and keeps the others met, so a start that succeeds
  // points to the check that failed.
  struct Case {
    const char* what;
    std::int32_t consent;
    bool service;
    const char* key;
  };
  const Case cases[] = {
      {"consent not decided", -1, true, "000102030405060708090a0b0c0d0e0f"},
      {"consent refused", 0, true, "000102030405060708090a0b0c0d0e0f"},
      {"no service host", 1, false, "000102030405060708090a0b0c0d0e0f"},
      {"no signing key", 1, true, ""},
      {"signing key not valid", 1, true, "0001020304"},
  };
  serve({kOk});
  const path file = writeLog("a.yaml", "a: 1");
  for (const Case& c : cases) {
    setConsent(c.consent);
    // Both settings last for one round of the loop and hide those of the fixture.
    ScopedEnv host("QV_DIAGNOSTICS_HOST", c.service ? server->host() : "");
    ScopedEnv key("QV_DIAGNOSTICS_SIGNING_KEY", c.key);
    // A refused start still leaves an idle uploader behind, so the stop that follows reports true.
    EXPECT_FALSE(application->startDataCollectionUpload({file}, "VVL")) << c.what;
    // No thread was started, so nothing can go out later either.
    EXPECT_TRUE(application->stopDataCollectionUpload()) << c.what;
    EXPECT_TRUE(server->requests().empty()) << c.what;
    // The install id is made only once every condition is met, so a refusal leaves no trace in the
    // registry.
    EXPECT_FALSE(registryExists()) << c.what;
    EXPECT_TRUE(std::filesystem::exists(file)) << c.what;
  }
}

TEST_F(DataCollectionUpload, WithoutAnApplicationThereIsNoConsent) {
  serve({kOk});
  release();
  // With the application released there is none to start through, so the uploader is called
  // directly with a slot of the test's own.
  CDataCollectionUploader::Slot slot;
  EXPECT_FALSE(CDataCollectionUploader::start(slot, {writeLog("a.yaml", "a: 1")}, "VVL"));
  EXPECT_FALSE(registryExists());
}

TEST_F(DataCollectionUpload, AnInstallIdThatCannotBeStoredSendsNothing) {
  serve({kOk});
  // A folder at the path of the registry file makes storing the id fail.
  std::filesystem::create_directories(*qv::platform::userRegistryFile());
  const path file = writeLog("a.yaml", "a: 1");
  EXPECT_FALSE(application->startDataCollectionUpload({file}, "VVL"));
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
