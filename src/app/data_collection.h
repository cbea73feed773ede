// Copyright Quorvane. All rights reserved.
// The opt-in upload of diagnostic logs: with the user's consent, the plug-in sends its older
// log files to the diagnostics service in the background, one signed JSON record per file,
// and deletes each file the service accepted.
//
// A record is the compact JSON object
//   {"ds":"<signature>","name":"<code>","iid":"<install id>","log":"<base64>","version":"2"}
// as the JSON writer writes it (a slash of the Base64 text goes as "\/", the same text to any
// JSON reader), where log is the Base64 text of the file's first 10240 bytes, ds the signature
// (app/signing.h) of the 16 upper-case hexadecimal digits of the 64-bit FNV-1a hash of log,
// and iid the user's install id: an upper-case UUID kept in the registry value "Special1"
// (app/registry.h), made at the first upload and never changed. Records go by POST to the
// path "/agreementinfoapinew/api/v2/sr" of the diagnostics service (app/http.h). A file is
// deleted only when the service answered with a 2xx status and a body; any other outcome
// leaves it for a later start-up, when the log folder's pruning may remove it in time.
//
// The service's host is a setting, QV_DIAGNOSTICS_HOST ("name" or "name:port"): taken from
// the environment when the variable is set (an empty value turns the upload off), otherwise
// from the build setting of the same name (CMake cache variable, empty by default). With no
// host, no signing key, or no consent (preference prDc not 1), nothing is sent, and no install
// id is made either.
//
// Threads: `start`, `stop`, `stopUploadIfAny` and the destructor run on the host's thread;
// one sending thread per uploader. The stop flag is also the sending exchange's cancel flag,
// so `stop` ends an exchange in progress within about a second instead of waiting for its
// time-outs, and then joins the thread. The exchanges' time-outs are those of app/http.h
// unless the start gives others.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/http.h"

// One file's record; every member is narrow text.
struct DataCollectionRecord {
  std::string ds;
  std::string name;
  std::string iid;
  std::string log;
  std::string version;

  // The record as the request body, written by the JSON writer: whatever a member holds
  // stays inside its own string.
  std::string toJson() const;
};

class CDataCollectionUploader {
 public:
  using Slot = std::unique_ptr<CDataCollectionUploader>;

  // Stops and frees the uploader the slot holds, puts a new one there and starts sending
  // `files` in order under the product code `name`. False, with no thread started, when
  // the user has not agreed, when the service host or the signing key is not set, or when
  // the install id could not be read or made; the new uploader then stays idle in the slot.
  // A thread that cannot be created raises std::system_error.
  static bool start(Slot& slot, const std::vector<std::filesystem::path>& files,
                    std::string_view name,
                    const qv::app::HttpTimeouts& timeouts = qv::app::kHttpTimeouts);

  CDataCollectionUploader(std::vector<std::filesystem::path> files, std::string name,
                          std::string host, const qv::app::HttpTimeouts& timeouts);
  // Stops first.
  ~CDataCollectionUploader();
  CDataCollectionUploader(const CDataCollectionUploader&) = delete;
  CDataCollectionUploader& operator=(const CDataCollectionUploader&) = delete;

  // Asks the sending thread to stop (cancelling the exchange in progress) and waits until it
  // has ended. Called on the sending thread itself it raises std::system_error.
  void stop();

  // The record of one file; nothing when the file is empty or can't be read, or when there
  // is no signing key.
  std::optional<DataCollectionRecord> makeRecord(const std::filesystem::path& file) const;

  // True when the install id exists or was made and stored now.
  static bool ensureInstallId();
  // The install id; empty when there is none or the registry can't be read.
  static std::string readInstallId();

 private:
  void run();
  void send(const std::filesystem::path& file);

  std::thread thread;
  std::atomic<bool> stopFlag{false};
  std::vector<std::filesystem::path> files;
  std::string name;
  // The service host, taken once when the upload starts.
  std::string host;
  qv::app::HttpTimeouts timeouts;
};

namespace qv::app {

// The diagnostics service's host setting; empty when none is set.
std::string diagnosticsHost();

// `stop` on the uploader the slot holds, which stays there; true when there was one.
bool stopUploadIfAny(CDataCollectionUploader::Slot& slot);

}  // namespace qv::app
