// The game's one persistent key-value record: a JSON object kept in a single file.
// Writes replace the file atomically and keep a previous good file as "<file>.bak" (the
// record that loaded, then the one before each durable flush, then the durable record itself
// once a plain flush replaces it); a file that fails to load is kept aside under a new name
// and the backup is used. A file becomes the backup only once its data are on disk, so after
// a power cut the backup always holds at least the last durably saved record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

namespace vm {

// The file operations a flush is made of, as POSIX calls (same returns, errno set). The
// record goes through this so a test can watch their order or make one of them fail.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int open(const char* path, int flags, unsigned mode);
  virtual long write(int fd, const char* data, size_t n);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int link(const char* from, const char* to);
  virtual int unlink(const char* path);
  // The calls straight to the system.
  static FileOps& system();
};

// The user's home folder: $HOME when it is an absolute path, else the user's entry in the
// password database; empty when neither gives one.
std::filesystem::path userHomeFolder();

class SaveStore {
 public:
  // The deepest nesting of maps and lists a record file may hold, the record itself being
  // the first level. The game's deepest shape, the card record, needs 3; a file nested
  // deeper is refused as unreadable before it is built, so a hostile file costs no more
  // than its length to turn away.
  static constexpr int kMaxNesting = 16;

  // Why no flush of this run writes anything (NotRefused: flushes write, or try to):
  //   Unreadable  the file on disk could not be read (a folder or a file without permission
  //               in its place, a link that leads nowhere or into a missing folder, a
  //               broken file that could not be
  //               moved aside); it is left as it is
  //   InUse       another process holds the record's lock ("<file>.lock", taken with flock
  //               for the whole run); the record is read as it is and left alone
  //   NoFolder    there is nowhere to keep a record (no home folder)
  enum class Refusal { NotRefused, Unreadable, InUse, NoFolder };

  using Warn = std::function<void(const std::string&)>;
  using Observer = std::function<void(const std::string& key, const nlohmann::json& value)>;
  using FailureWatcher = std::function<void(bool failing)>;

  // Opens (or starts empty) the record stored at `file`; creates the folder if needed. When
  // `file` is a symbolic link the record is its target's, and is written there; a link into a
  // folder that does not exist is refused (no folder is made outside the save folder).
  // Problems (unreadable file, recovery from the backup) are reported through `warn`;
  // the default prints "velmora: <message>" on standard error.
  // `ops` (for tests) carries out the file operations; it must outlive the record.
  explicit SaveStore(std::filesystem::path file, Warn warn = {}, FileOps* ops = nullptr);
  // In memory only: nothing is read or written.
  SaveStore();
  // In memory, refusing to save for the reason given: every flush fails.
  explicit SaveStore(Refusal why);

  // Absent -> 0; real -> truncated toward zero and clamped to int (NaN/inf -> 0);
  // bool -> 0/1; any other kind -> 0.
  int getInt(std::string_view key) const;
  // The same reading in 64 bits, clamped to plus or minus 2^62 so that the difference of two
  // such values never overflows. Every time key (whole seconds) is read this way.
  int64_t getInt64(std::string_view key) const;
  // Absent -> NaN; integer -> as real; bool -> 0/1; any other kind -> NaN.
  double getReal(std::string_view key) const;
  // Absent/null -> false; numbers: nonzero and not NaN; strings: non-empty;
  // objects and arrays -> true.
  bool getBool(std::string_view key) const;
  // Absent or not a string -> nullopt.
  std::optional<std::string> getText(std::string_view key) const;
  // Absent or not an object -> nullopt.
  std::optional<nlohmann::json> getMap(std::string_view key) const;
  // The stored value, or nullptr when absent.
  const nlohmann::json* raw(std::string_view key) const;

  // Stores the value exactly as given (keys are never removed) and notifies the observer.
  // A value nested deeper than a record file may hold (kMaxNesting with the record) is
  // refused: nothing is stored, a warning says why, and the result is false.
  bool set(std::string_view key, nlohmann::json value);

  // Writes the record: temp file in the same folder, then rename over the file; nothing is
  // synced. The first flush of a run keeps the record that loaded (synced when it loaded) as
  // the backup, and the first one after a durable flush keeps that durable file; others
  // leave the backup alone. Returns false on failure; the in-memory record is unaffected.
  bool flush();
  // The same, with the data and the folder synced to disk (going to background, quitting),
  // and the file it replaces synced and kept as the backup.
  bool flushDurable();

  void setObserver(Observer obs);
  // Told when writing starts failing (the folder cannot be made or written, the disk is full
  // or read-only, something else stands where the temp file goes) and when a write succeeds
  // again. Every flush tries again.
  void setFailureWatcher(FailureWatcher w) { failureWatcher_ = std::move(w); }
  // The last write failed, or the folder could not be made at launch (a refused record
  // counts as refused, not as failing).
  bool writeFailing() const { return failing_; }
  // True once, the first time it is asked, when the file on disk was broken (and set aside)
  // and the backup loaded in its place.
  bool takeRestoredNotice() { return std::exchange(restored_, false); }

  Refusal refusal() const { return refusal_; }
  bool refusesWrites() const { return refusal_ != Refusal::NotRefused; }

  const nlohmann::json& all() const { return data_; }
  const std::filesystem::path& file() const { return file_; }  // a link's target

 private:
  void load(bool readOnly);
  std::filesystem::path tempName(const char* suffix);
  void removeLeftovers();
  bool write(bool durable);
  bool syncFile(const std::filesystem::path& p);
  void keepAsBackup();
  void flushFailed(const std::string& what);
  void setFailing(bool failing);
  // The record as the file holds it (what data_.dump(1) gives), put together from each key's
  // own text, which is kept from flush to flush until that key is set again.
  std::string fileText();

  std::filesystem::path file_;
  Warn warn_;
  Observer observer_;
  FailureWatcher failureWatcher_;
  nlohmann::json data_ = nlohmann::json::object();
  std::unordered_map<std::string, std::string> pieces_;  // key -> its text in the file
  FileOps* ops_ = &FileOps::system();
  bool mainIsOurs_ = false;     // the file on disk was loaded intact or written by us
  bool mainSynced_ = false;     // the file on disk has its data on disk (synced by us)
  bool keepMain_ = false;       // the file on disk is to be the backup when next replaced
  bool flushWarned_ = false;    // one warning per run of failed flushes
  bool failing_ = false;        // the last write failed
  bool restored_ = false;       // the backup replaced a broken file, not yet told
  Refusal refusal_ = Refusal::NotRefused;
  std::shared_ptr<void> lock_;  // the record's lock, while this process holds it
  unsigned tempSeq_ = 0;        // numbers this process's temp files
  bool linked_ = false;         // the record was reached through a symbolic link
  bool bakWarned_ = false;      // a folder in the backup's place was reported
};

}  // namespace vm
