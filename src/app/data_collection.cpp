// Copyright Quorvane. All rights reserved.
#include "app/data_collection.h"

#include <fmt/format.h>

#include <cstdlib>
#include <exception>
#include <utility>

#include "app/http.h"
#include "app/preferences.h"
#include "app/registry.h"
#include "app/signing.h"
#include "util/base64.h"
#include "util/files.h"
#include "util/fnv1a.h"
#include "util/json.h"

namespace {

constexpr std::string_view kInstallIdKey = "Software\\VORA\\{4D88CE27-5596-41D3-AFAF-2426AA1BA971}";
constexpr std::string_view kInstallIdValue = "Special1";
constexpr std::string_view kUploadPath = "/agreementinfoapinew/api/v2/sr";
constexpr std::int32_t kLogBytes = 10240;
constexpr std::string_view kRecordVersion = "2";

// The service took the record: a 2xx answer with a body. An error page, an empty answer or
// a failed exchange leaves the file for a later start-up.
bool accepted(const qv::app::HttpReply& reply) {
  return reply.error == 0 && !reply.text.empty() && reply.status >= 200 && reply.status < 300;
}

}  // namespace

std::string DataCollectionRecord::toJson() const {
  qv::util::JsonValue record;
  record["ds"] = ds;
  record["name"] = name;
  record["iid"] = iid;
  record["log"] = log;
  record["version"] = version;
  return record.writeObject();
}

bool CDataCollectionUploader::start(Slot& slot, const std::vector<std::filesystem::path>& files,
                                    std::string_view name, const qv::app::HttpTimeouts& timeouts) {
  slot.reset();
  slot = std::make_unique<CDataCollectionUploader>(files, std::string(name),
                                                   qv::app::diagnosticsHost(), timeouts);
  // The caller asks for consent before it starts an upload; asking again here keeps every
  // path into the upload behind it.
  if (!qv::app::isDataCollectionAccepted()) return false;
  if (slot->host.empty() || !qv::app::diagnosticsSigningKey()) return false;
  if (!ensureInstallId()) return false;
  slot->stopFlag.exchange(false);
  slot->thread = std::thread(&CDataCollectionUploader::run, slot.get());
  return true;
}

CDataCollectionUploader::CDataCollectionUploader(std::vector<std::filesystem::path> files,
                                                 std::string name, std::string host,
                                                 const qv::app::HttpTimeouts& timeouts)
    : files(std::move(files)), name(std::move(name)), host(std::move(host)), timeouts(timeouts) {}

CDataCollectionUploader::~CDataCollectionUploader() { stop(); }

void CDataCollectionUploader::stop() {
  stopFlag.exchange(true);
  if (thread.joinable()) thread.join();
}

void CDataCollectionUploader::run() {
  for (const std::filesystem::path& file : files) {
    send(file);
    if (stopFlag.load()) return;
  }
}

void CDataCollectionUploader::send(const std::filesystem::path& file) {
  try {
    const auto record = makeRecord(file);
    if (!record) return;
    const qv::app::HttpReply reply =
        qv::app::httpPostJson(host, kUploadPath, record->toJson(), stopFlag, timeouts);
    // A file that can't be deleted stays and is sent again at a later start-up.
    if (accepted(reply)) qv::util::RemoveFile(file);
  } catch (const std::exception&) {
    // Out of memory while building or sending one record: that file stays. Nothing may
    // leave the thread, which would end the host's process.
  }
}

std::optional<DataCollectionRecord> CDataCollectionUploader::makeRecord(
    const std::filesystem::path& file) const {
  const qv::util::Bytes bytes = qv::util::ReadFileBytes(file, kLogBytes);
  if (bytes.empty()) return std::nullopt;
  std::string log = qv::util::Base64Encode(bytes);
  // Base64 text is plain ASCII, so the registry's hash rule is plain FNV-1a here.
  std::string ds = qv::app::signText(fmt::format("{:016X}", qv::util::fnv1a64(log)));
  if (ds.empty()) return std::nullopt;
  return DataCollectionRecord{std::move(ds), name, readInstallId(), std::move(log),
                              std::string(kRecordVersion)};
}

bool CDataCollectionUploader::ensureInstallId() {
  if (!readInstallId().empty()) return true;
  std::string id = qv::app::newUuidString();
  if (id.empty()) return false;
  for (char& c : id) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return qv::app::writeRegistryString(kInstallIdKey, kInstallIdValue, id);
}

std::string CDataCollectionUploader::readInstallId() {
  return qv::app::readRegistryString(kInstallIdKey, kInstallIdValue);
}

namespace qv::app {

std::string diagnosticsHost() {
  const char* variable = std::getenv("QV_DIAGNOSTICS_HOST");
  return variable ? std::string(variable) : std::string(QV_DIAGNOSTICS_HOST);
}

bool stopUploadIfAny(CDataCollectionUploader::Slot& slot) {
  if (!slot) return false;
  slot->stop();
  return true;
}

}  // namespace qv::app
